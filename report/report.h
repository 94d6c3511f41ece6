// SPDX-License-Identifier: MIT
#pragma once

// The two reports of a finished quiz, built from plain values.
//
// The window gathers what the pupil typed, the clock's text, the regional
// settings and the moment of finishing into a ReportInput the moment Finish
// is pressed. BuildReports runs both checking passes (grading/) and formats
// their records: the HTML report as the lines the window shows and as the
// bytes of output.html, the PDF page as the bytes of a whole document. It
// does no I/O; finish_quiz.h writes the files.

#include <string>
#include <vector>

#include "checking.h"
#include "quiz_tasks.h"
#include "regional_settings.h"
#include "step_error.h"
#include "time_text.h"

namespace kalvero {

struct LocalDateTime {
  CivilDate date;
  int hour = 0;
  int minute = 0;
  int second = 0;
};

struct ReportInput {
  TypedAnswers answers;         // every answer field as typed
  std::string pupilName;        // the name field as typed (UTF-8)
  std::string elapsedText;      // the clock label's text as shown
  LocalDateTime now;            // local date and time of finishing
  RegionalSettings settings;    // separators, time form, short date pattern
  std::string applicationTitle; // the PDF's Title and Creator
  std::string logoHost;         // where the HTML page loads the school logo from
  GradeLimits gradeLimits;      // a class test's own, or the default
};

struct FinishedReports {
  StepError error; // Step::BuildReports when libharu or the conversion refused; then nothing below is filled
  GradedPass html;
  GradedPass pdf;
  std::vector<std::string> htmlLines; // UTF-8, what the window puts into `memo`
  std::string htmlBytes;              // output.html: windows-1250, CR LF after every line
  std::string pdfBytes;               // the whole PDF document
};

// A failure of libharu (with fixed texts, it running out of memory) or of
// the character conversion comes back in `error`; only std::bad_alloc from
// the reports' own strings can escape.
FinishedReports BuildReports(const QuizTasks &tasks, const ReportInput &input);

// The pieces, for tests and for whoever needs one report alone. These two
// throw PdfError (pdf_document.h) or std::system_error where BuildReports
// reports an error.
std::vector<std::string> HtmlReportLines(const GradedPass &pass, const ReportInput &input);
std::string HtmlFileBytes(const std::vector<std::string> &lines);
std::string PdfReportBytes(const GradedPass &pass, const ReportInput &input);

// The time of day as the clock writes it, with no time zone.
std::string TimeOfDayText(const LocalDateTime &now, const TimeFormat &format);

} // namespace kalvero
