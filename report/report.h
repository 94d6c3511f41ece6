#pragma once

// The two reports of a finished quiz, built from plain values.
//
// The window gathers what the pupil typed, the clock's text, the regional
// settings and the moment of finishing into a ReportInput the moment Finish
// is pressed. BuildReports runs both checking passes and returns the HTML
// report as the lines the window shows and as the bytes of output.html, and
// the PDF page as the bytes of a whole document. It does no I/O: writing the
// files is file_output.h's, so the window decides what a failure means.

#include <string>
#include <vector>

#include "checking.h"
#include "quiz_tasks.h"
#include "regional_settings.h"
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
};

struct FinishedReports {
  HtmlPassResult html;
  PdfPassResult pdf;
  std::vector<std::string> htmlLines; // UTF-8, what the window puts into `memo`
  std::string htmlBytes;              // output.html: windows-1250, CR LF after every line
  std::string pdfBytes;               // the whole PDF document
};

// Throws PdfError (a std::runtime_error) only when libharu itself fails,
// which with fixed texts means it ran out of memory.
FinishedReports BuildReports(const QuizTasks &tasks, const ReportInput &input);

// The pieces, for tests and for whoever needs one report alone.
std::vector<std::string> HtmlReportLines(const HtmlPassResult &pass, const ReportInput &input);
std::string HtmlFileBytes(const std::vector<std::string> &lines);
std::string PdfReportBytes(const PdfPassResult &pass, const ReportInput &input);

// The time of day as the clock writes it, with no time zone.
std::string TimeOfDayText(const LocalDateTime &now, const TimeFormat &format);

} // namespace kalvero
