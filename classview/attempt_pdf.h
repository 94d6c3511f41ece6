// SPDX-License-Identifier: MIT
#pragma once

// One pupil's attempt on one A4 page, landscape, for the pupil or their
// parents: the name, the finish, the test and the totals, then the twelve
// questions with what was typed, the correct answer, the verdict, the
// points and the kind of mistake. Through the embedded TrueType font, as
// the class summary.

#include <QByteArray>
#include <QDateTime>

#include "pupil_attempt.h"

namespace kalvero::classview {

// Throws PdfError when libharu fails and std::runtime_error when no font is installed.
QByteArray PupilAttemptPdf(const PupilAttempt &attempt, const QDateTime &now);

} // namespace kalvero::classview
