// SPDX-License-Identifier: MIT
#include "class_xlsx.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>

#include "export_row.h"

namespace kalvero::classview {
namespace {

// Builds the results workbook on disk and returns its bytes. ClassXlsx flattens the class rows
// into ExportRow values, measures them with Widths, sets up formats and columns, then writes the
// header and one sheet row per result in ascending order. Check turns a library error code into an
// XlsxError, so a failed write abandons the export. The temporary folder, the workbook and the
// file read at the end are released in reverse order of declaration, so the folder goes last.
constexpr lxw_row_t kMaxDataRows = LXW_ROW_MAX - 1; // below the header
constexpr int kMaxTextChars = 32767;                // a cell's limit
constexpr double kMaxWidth = 60;

// Zero-based sheet columns, which also index kTitles, the widths and columnFormats; a new column
// needs an entry at the same position in each of them.
enum Col : lxw_col_t {
  Name,
  Finished,
  Elapsed,
  Correct,
  Wrong,
  Points,
  Percent,
  Grade,
  Attempt,
  Account,
  Note,
  kColumnCount
};
constexpr std::array<const char *, kColumnCount> kTitles = {"Ime",      "Datum in čas", "Čas reševanja", "Pravilnih",
                                                            "Napačnih", "Točke",        "Odstotek",      "Ocena",
                                                            "Poskus",   "Račun",        "Opomba"};

// A reader turns "_x0041_" in a cell's text into "A"; its underscore is
// written as such an escape itself, so the text comes back as typed.
std::string CellText(const QString &text) {
  // The match takes in both underscores, so a plain "_x" or "x0041" stays untouched.
  static const QRegularExpression escape(QStringLiteral("_(x[0-9A-Fa-f]{4}_)"));
  QString out = text.left(kMaxTextChars);
  // "_x0041_" becomes "_x005F_x0041_": a reader decodes the first seven characters to "_" and
  // keeps "x0041_" as it is.
  out.replace(escape, QStringLiteral("_x005F_\\1"));
  return out.toStdString();
}

void Check(lxw_error error) {
  if (error != LXW_NO_ERROR) throw XlsxError(std::string("napaka knjižnice libxlsxwriter: ") + lxw_strerror(error));
}

// Widths in characters of the default font, header included (bold, a
// little wider).
std::array<double, kColumnCount> Widths(const std::vector<ExportRow> &rows,
                                        const std::array<QString, kColumnCount> &sample) {
  std::array<double, kColumnCount> widths{};
  // The date's sample has 21 characters against 12 * 1.1 = 13.2 for its title, so 21 wins.
  for (size_t c = 0; c < kColumnCount; ++c)
    widths[c] = std::max(static_cast<double>(QString::fromUtf8(kTitles[c]).size()) * 1.1,
                         static_cast<double>(sample[c].size()));
  // Only these four columns are measured row by row; the others rely on their title and sample.
  for (const auto &row : rows) {
    widths[Name] = std::max(widths[Name], static_cast<double>(row.name.size()));
    widths[Elapsed] = std::max(widths[Elapsed], static_cast<double>(row.elapsedText.size()));
    widths[Account] = std::max(widths[Account], static_cast<double>(row.account.size()));
    widths[Note] = std::max(widths[Note], static_cast<double>(row.note.size()));
  }
  // Two characters of padding come before the cap, so the date column ends at 23 and a very long
  // note at 60.
  for (auto &width : widths) width = std::min(width + 2, kMaxWidth);
  return widths;
}

} // namespace

QByteArray ClassXlsx(const std::vector<ClassRow> &classRows, const QDateTime &now) {
  const std::vector<ExportRow> rows = ExportRowsOf(classRows);
  // Checked before anything is created on disk.
  if (rows.size() > kMaxDataRows)
    throw XlsxError(QStringLiteral("list preglednice sprejme največ %1 rezultatov").arg(kMaxDataRows).toStdString());
  // libxlsxwriter writes to a file only: a private folder for it and its
  // scratch files, read back and removed.
  const QTemporaryDir scratch;
  if (!scratch.isValid()) throw XlsxError("začasne mape ni bilo mogoče ustvariti");
  const std::string path = scratch.filePath(QStringLiteral("razred.xlsx")).toStdString();
  // The option takes a non-const char pointer, hence a mutable string, declared before the
  // workbook so that it outlives it.
  std::string tmpdir = scratch.path().toStdString();
  lxw_workbook_options options{};
  // In this mode a row is flushed once a later one is begun, so cells must be written row by row,
  // downwards.
  options.constant_memory = LXW_TRUE; // a school year's rows, written one by one
  options.tmpdir = tmpdir.data();
  // Owned until workbook_close, which frees it.
  std::unique_ptr<lxw_workbook, decltype(&lxw_workbook_free)> owned(workbook_new_opt(path.c_str(), &options),
                                                                    &lxw_workbook_free);
  if (!owned) throw XlsxError("delovnega zvezka ni bilo mogoče ustvariti");
  lxw_workbook *book = owned.get();

  std::string title = "Pregled razreda";
  lxw_doc_properties properties{};
  properties.title = title.data();
  properties.created = static_cast<time_t>(now.toSecsSinceEpoch());
  workbook_set_properties(book, &properties);

  // Formats belong to the workbook and are freed with it.
  lxw_format *header = workbook_add_format(book);
  format_set_bold(header);
  format_set_bottom(header, LXW_BORDER_THIN);
  const auto numberFormat = [book](const char *code) {
    lxw_format *format = workbook_add_format(book);
    format_set_num_format(format, code);
    return format;
  };
  lxw_format *text = numberFormat("@");
  lxw_format *date = numberFormat("d. m. yyyy hh:mm:ss");
  // The brackets keep hours from wrapping at a day: 90000 seconds show as 25:00:00.
  lxw_format *duration = numberFormat("[h]:mm:ss");
  lxw_format *whole = numberFormat("0");
  lxw_format *oneDecimal = numberFormat("0.0");
  lxw_format *twoDecimals = numberFormat("0.00");

  lxw_worksheet *sheet = workbook_add_worksheet(book, "Rezultati");
  const auto widths =
      Widths(rows, {QString(), QStringLiteral("20. 12. 2026 11:30:05"), QStringLiteral("0:00:00"), QStringLiteral("12"),
                    QStringLiteral("12"), QStringLiteral("12,5"), QStringLiteral("100,00"), QStringLiteral("5"),
                    QStringLiteral("10 od 10"), QString(), QString()});
  // In the order of Col; a column's format also covers cells left unwritten.
  lxw_format *const columnFormats[kColumnCount] = {text,        date,  duration, whole, whole, oneDecimal,
                                                   twoDecimals, whole, text,     text,  text};
  for (lxw_col_t c = 0; c < kColumnCount; ++c) Check(worksheet_set_column(sheet, c, c, widths[c], columnFormats[c]));
  worksheet_freeze_panes(sheet, 1, 0);
  // The header is row 0, so the last row equals the number of results: 30 results give rows 0 to
  // 30, none gives the header alone.
  Check(worksheet_autofilter(sheet, 0, 0, static_cast<lxw_row_t>(rows.size()), kColumnCount - 1));

  for (lxw_col_t c = 0; c < kColumnCount; ++c) Check(worksheet_write_string(sheet, 0, c, kTitles[c], header));
  lxw_row_t r = 0;
  for (const ExportRow &row : rows) {
    ++r;
    Check(worksheet_write_string(sheet, r, Name, CellText(row.name).c_str(), text));
    // An unreadable finishing time leaves the cell blank.
    if (row.finished.isValid()) {
      const QDate day = row.finished.date();
      const QTime time = row.finished.time();
      // A sheet date has no time zone, so the clock time goes in as the writer's zone showed it.
      lxw_datetime when{day.year(),  day.month(),   day.day(),
                        time.hour(), time.minute(), static_cast<double>(time.second())};
      Check(worksheet_write_datetime(sheet, r, Finished, &when, date));
    }
    // Sheet times are fractions of a day: 1200 seconds become about 0.0139, shown as 0:20:00.
    Check(worksheet_write_number(sheet, r, Elapsed, row.elapsedSeconds / 86400.0, duration));
    Check(worksheet_write_number(sheet, r, Correct, row.correct, whole));
    Check(worksheet_write_number(sheet, r, Wrong, row.wrong, whole));
    Check(worksheet_write_number(sheet, r, Points, row.points, oneDecimal));
    // Stays on the 0 to 100 scale, so 87.5 shows as 87.50 without a percent sign.
    Check(worksheet_write_number(sheet, r, Percent, row.percent, twoDecimals));
    Check(worksheet_write_number(sheet, r, Grade, row.grade, whole));
    for (const auto &[column, cell] :
         {std::pair{Attempt, &row.attemptText}, std::pair{Account, &row.account}, std::pair{Note, &row.note}})
      if (!cell->isEmpty()) Check(worksheet_write_string(sheet, r, column, CellText(*cell).c_str(), text));
  }
  // Ownership is given up before the call, because closing frees the workbook even when it fails;
  // keeping it would free it twice.
  Check(workbook_close(owned.release()));

  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::ReadOnly)) throw XlsxError("zapisanega delovnega zvezka ni bilo mogoče prebrati");
  return file.readAll();
}

} // namespace kalvero::classview
