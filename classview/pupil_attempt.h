// SPDX-License-Identifier: MIT
#pragma once

// One pupil's attempt as the dialog and its PDF page show it: each of the
// twelve questions as the pupil saw it, what they typed, the correct
// answer, the verdict, the points and the kind of mistake; above them the
// finish, the test and its time limit, and the totals. Texts only, made
// once from a row, so that the dialog and the page cannot disagree.

#include <QLocale>
#include <QString>
#include <QStringList>

#include <array>

#include "class_rows.h"

namespace kalvero::classview {

struct AttemptQuestion {
  QString number;   // "1" to "12"
  QString question; // "4 g = ? dag"; the split "4000 s = ? h ? min ? s"
  QString typed;    // as typed, made visible, with the units: "0,04 dag", "1 h 6 _ s", "(prazno)"
  QString correct;  // "0,4 dag"
  QString verdict;  // "pravilno" or "napačno"
  QString points;   // in the teacher's locale: "1", "0", "0,5"
  QString mistake;  // SlotMistakeText; empty where the slot is right
};

inline constexpr std::array<const char *, 7> kAttemptColumnTitles = {
    "Naloga", "Vprašanje", "Vpisano", "Pravilni odgovor", "Ocena", "Točke", "Vrsta napake"};

struct PupilAttempt {
  QString name;  // the shown name
  QString title; // "Reševanje: <name>"
  // The lines above the table: the finish, the time taken and which of the
  // name's results it is; the test with its limit and the hand-in; the
  // totals; and the row's marks where it has any.
  QStringList facts;
  std::array<AttemptQuestion, results::kSlotCount> questions;
  QString fileName; // suggested for the PDF: "<name>-<date>.pdf", safe as a file name
};

PupilAttempt AttemptOf(const ClassRow &row, const QLocale &locale);

// The question as the quiz showed it: the given amount, then a "?" before
// each asked unit (AskedUnitsOf: an older file's read off its texts); the
// amount alone where nothing tells the units.
QString AskedQuestionText(const results::SlotResult &task, int slot);

} // namespace kalvero::classview
