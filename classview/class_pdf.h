// SPDX-License-Identifier: MIT
#pragma once

// The one-page class summary as PDF bytes: the table of results and the
// count of each grade, on an A4 page through the report's libharu wrapper.
// A class larger than the page holds ends with a line saying how many rows
// are left out (the CSV has them all).

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <vector>

#include "class_results.h"

namespace kalvero::classview {

QByteArray ClassSummaryPdf(const std::vector<ClassRow> &rows, const QString &folder, const QDateTime &now);

} // namespace kalvero::classview
