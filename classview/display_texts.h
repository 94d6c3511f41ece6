// SPDX-License-Identifier: MIT
#pragma once

// The texts the overview shows: a writer's text made visible, file names
// escaped, accounts, counts, dates and numbers in the teacher's locale, and
// a row's marks.

#include <QDateTime>
#include <QLocale>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "class_rows.h"

namespace kalvero::classview {

// The owner of a file as the overview shows it.
using AccountLookup = std::function<QString(unsigned ownerId)>;
QString AccountName(unsigned ownerId); // getpwuid_r; "?" for the overflow id a share shows

// A writer's text as the overview shows it: each control or invisible
// format character (bidirectional marks and overrides, zero-width
// characters, ...) and each byte that is not UTF-8 becomes "?", the rule of
// the reports.
QString VisibleText(const std::string &utf8);
// A file name from the folder's listing, its bytes that are not UTF-8 and
// its control characters written as \xNN, for the list and the terminal.
QString EscapedFileName(const std::string &bytes);

// A name of the pupil's own choosing as part of a file name: what a file
// name may not hold as "_", never hidden, cut to whole characters of at
// most 200 bytes, so that with a stem and a date it stays within the 255
// bytes of a file name; "ucenec" where nothing is left.
QString FileNamePartOf(const QString &shownName);

// Slovenian noun forms after a count: 1 rezultat, 2 rezultata, 3 rezultati, 5 rezultatov.
QString CountText(int count, const char *one, const char *two, const char *few, const char *many);

// The texts the table and the exports show.
QString DateTimeText(const QDateTime &when);
// A stored number in the teacher's locale with a fixed number of decimals,
// never the writer's text: "12,5" under Slovenian settings, "12.5" under C.
QString NumberText(double value, int decimals, const QLocale &locale);
QString PointsText(const ClassRow &row, const QLocale &locale);  // one decimal, as the reports print points
QString PercentText(const ClassRow &row, const QLocale &locale); // two decimals and " %"
QString AttemptText(const ClassRow &row);                        // "2 od 3", empty for a single result
// A row's class test as the exports' columns show it, all empty for a quiz
// under no test: its code; "da" when the quiz handed it in as the time ran
// out, else "ne" (empty where the test had no limit); "da, 30 min namesto
// 20 min" for extra time with this pupil's limit, else "ne" (empty without
// a limit).
bool HasTest(const ClassRow &row);
bool AnyHasTest(const std::vector<ClassRow> &rows);
inline constexpr std::array<const char *, 3> kTestColumnTitles = {"Preizkus", "Oddano ob izteku časa", "Dodatni čas"};
QString TestCodeText(const ClassRow &row);
// A limit in seconds: "20 min", "37 min 30 s".
QString MinutesText(std::int64_t seconds);
QString HandedInByLimitText(const ClassRow &row);
QString ExtraTimeText(const ClassRow &row);

// The row's marks, e.g. "ne ujema se: ocena se ne ujema z odstotkom; zaključeno 3-krat"; empty for none.
QString NoteText(const ClassRow &row);

// The kind of mistake the row's result makes most, "napačna smer"; "—" where nothing is wrong.
QString CommonMistakeText(const ClassRow &row);
// The same as a number for sorting: the kinds' order, then the places; -1 where nothing is wrong.
int CommonMistakeOrder(const ClassRow &row);

} // namespace kalvero::classview
