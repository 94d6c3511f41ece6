// SPDX-License-Identifier: MIT
#include "class_xlsx.h"

#include <QDate>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTime>

#include <xlsxwriter.h>

#include <clocale>

#include <algorithm>
#include <array>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "export_row.h"

namespace kalvero::classview {
namespace {

constexpr lxw_row_t kMaxDataRows = LXW_ROW_MAX - 1; // below the header
constexpr qsizetype kMaxTextChars = 32767;          // a cell's limit
constexpr double kMaxWidth = 60;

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
  static const QRegularExpression escape(QStringLiteral("_(x[0-9A-Fa-f]{4}_)"));
  QString out = text.left(kMaxTextChars);
  out.replace(escape, QStringLiteral("_x005F_\\1"));
  return out.toStdString();
}

bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// CellText's escape on UTF-8 bytes, NUL-terminated at the end of `out`.
void AppendCellText(std::string &out, std::string_view utf8) {
  for (size_t i = 0; i < utf8.size();) {
    if (utf8[i] == '_' && i + 6 < utf8.size() && utf8[i + 1] == 'x' && IsHex(utf8[i + 2]) && IsHex(utf8[i + 3]) &&
        IsHex(utf8[i + 4]) && IsHex(utf8[i + 5]) && utf8[i + 6] == '_') {
      out += "_x005F_";
      out.append(utf8.substr(i + 1, 6));
      i += 7;
    } else {
      out.push_back(utf8[i++]);
    }
  }
  out.push_back('\0');
}

// UTF-16 units of valid UTF-8: one for each code point, two past U+FFFF.
size_t Utf16Length(std::string_view utf8) {
  size_t units = 0;
  for (const char byte : utf8) {
    const auto value = static_cast<unsigned char>(byte);
    units += (value & 0xC0) != 0x80 ? 1 : 0;
    units += value >= 0xF0 ? 1 : 0;
  }
  return units;
}

// Whether QString::fromStdString gives these bytes back unchanged: UTF-8
// without overlong forms, surrogates, noncharacters or a byte-order mark.
bool ComesBackWhole(std::string_view bytes) {
  for (size_t i = 0; i < bytes.size();) {
    const auto at = [&bytes](size_t k) { return k < bytes.size() ? static_cast<unsigned char>(bytes[k]) : 0U; };
    const unsigned lead = at(i);
    if (lead < 0x80) {
      ++i;
      continue;
    }
    const size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                          : lead >= 0xE0 && lead <= 0xEF ? 3
                          : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                         : 0;
    if (length == 0) return false;
    char32_t code = lead & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) {
      if (at(i + k) < 0x80 || at(i + k) > 0xBF) return false;
      code = (code << 6) | (at(i + k) & 0x3F);
    }
    const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    const bool nonCharacter = (code >= 0xFDD0 && code <= 0xFDEF) || (code & 0xFFFE) == 0xFFFE;
    if (overlong || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF) || nonCharacter || code == 0xFEFF)
      return false;
    i += length;
  }
  return true;
}

void Check(lxw_error error) {
  if (error != LXW_NO_ERROR) throw XlsxError(std::string("napaka knjižnice libxlsxwriter: ") + lxw_strerror(error));
}

// The cells of a chunk of rows, made ready on a thread of its own: the
// texts one after another in one buffer, each ended by a NUL.
struct PreparedRows {
  static constexpr size_t kNone = std::string::npos;
  struct Row {
    size_t name = kNone;
    size_t attempt = kNone;
    size_t account = kNone;
    size_t note = kNone;
    bool hasFinished = false;
    lxw_datetime finished{};
  };
  std::string texts;
  std::vector<Row> rows;
  // The longest name, time taken, account and note, in characters.
  std::array<size_t, 4> longest{};
};

PreparedRows Prepare(std::span<const ClassRow> rows) {
  PreparedRows prepared;
  prepared.rows.reserve(rows.size());
  prepared.texts.reserve(rows.size() * 32);
  std::string scratch;
  auto &longest = prepared.longest;
  const auto put = [&prepared](std::string_view utf8) {
    const size_t at = prepared.texts.size();
    AppendCellText(prepared.texts, utf8);
    return at;
  };
  // Texts too long for a cell, or that Qt would read otherwise, take the
  // QString way, which is the rule.
  const auto putQString = [&prepared](const QString &text) {
    const size_t at = prepared.texts.size();
    const std::string cell = CellText(text);
    prepared.texts.append(cell.c_str());
    prepared.texts.push_back('\0');
    return at;
  };
  for (const ClassRow &row : rows) {
    PreparedRows::Row &out = prepared.rows.emplace_back();
    const auto &result = row.result();
    if (result.name.size() <= static_cast<size_t>(kMaxTextChars) && ComesBackWhole(result.name)) {
      out.name = put(result.name);
      longest[0] = std::max(longest[0], Utf16Length(result.name));
    } else {
      const QString name = QString::fromStdString(result.name);
      out.name = putQString(name);
      longest[0] = std::max(longest[0], static_cast<size_t>(name.size()));
    }
    longest[1] = std::max(longest[1], ComesBackWhole(result.elapsedText)
                                          ? Utf16Length(result.elapsedText)
                                          : static_cast<size_t>(QString::fromStdString(result.elapsedText).size()));
    if (row.finished.isValid()) {
      const QDate day = row.finished.date();
      const QTime time = row.finished.time();
      out.hasFinished = true;
      out.finished = {day.year(),  day.month(),   day.day(),
                      time.hour(), time.minute(), static_cast<double>(time.second())};
    }
    if (row.attempts > 1 && row.attempt > 0) {
      scratch = std::to_string(row.attempt) + " od " + std::to_string(row.attempts);
      out.attempt = put(scratch);
    }
    if (!row.account.isEmpty()) {
      longest[2] = std::max(longest[2], static_cast<size_t>(row.account.size()));
      if (row.account.size() <= kMaxTextChars) {
        scratch.clear();
        AppendUtf8(scratch, row.account);
        out.account = put(scratch);
      } else {
        out.account = putQString(row.account);
      }
    }
    scratch.clear();
    AppendNoteUtf8(scratch, row);
    if (!scratch.empty()) {
      const size_t length = Utf16Length(scratch);
      longest[3] = std::max(longest[3], length);
      out.note = length <= static_cast<size_t>(kMaxTextChars) ? put(scratch) : putQString(NoteText(row));
    }
  }
  return prepared;
}

// Widths in characters of the default font, header included (bold, a
// little wider).
std::array<double, kColumnCount> Widths(const std::vector<PreparedRows> &parts,
                                        const std::array<QString, kColumnCount> &sample) {
  std::array<double, kColumnCount> widths{};
  for (size_t c = 0; c < kColumnCount; ++c)
    widths[c] = std::max(static_cast<double>(QString::fromUtf8(kTitles[c]).size()) * 1.1,
                         static_cast<double>(sample[c].size()));
  for (const auto &part : parts) {
    const auto &longest = part.longest;
    for (const auto &[column, length] : {std::pair{Name, longest[0]}, std::pair{Elapsed, longest[1]},
                                         std::pair{Account, longest[2]}, std::pair{Note, longest[3]}})
      widths[column] = std::max(widths[column], static_cast<double>(length));
  }
  for (auto &width : widths) width = std::min(width + 2, kMaxWidth);
  return widths;
}

// LC_NUMERIC "C" on this thread alone while libxlsxwriter writes: it prints
// numbers and widths with printf, which follows the locale Qt took from
// LANG, and a Slovenian one would write 12.5 as "12,5".
class CNumbersOnThisThread {
public:
  CNumbersOnThisThread() {
    const locale_t base = ::duplocale(::uselocale(nullptr));
    c_ = base == nullptr ? nullptr : ::newlocale(LC_NUMERIC_MASK, "C", base);
    if (c_ == nullptr) {
      if (base != nullptr) ::freelocale(base);
      throw XlsxError("krajevnih nastavitev za števila ni bilo mogoče izbrati");
    }
    previous_ = ::uselocale(c_);
  }
  ~CNumbersOnThisThread() {
    ::uselocale(previous_);
    ::freelocale(c_);
  }
  CNumbersOnThisThread(const CNumbersOnThisThread &) = delete;
  CNumbersOnThisThread &operator=(const CNumbersOnThisThread &) = delete;

private:
  locale_t c_ = nullptr;
  locale_t previous_ = nullptr;
};

} // namespace

QByteArray ClassXlsx(const std::vector<ClassRow> &rows, const QDateTime &now) {
  if (rows.size() > kMaxDataRows)
    throw XlsxError(QStringLiteral("list preglednice sprejme največ %1 rezultatov").arg(kMaxDataRows).toStdString());
  // The cells' texts and moments made ready on several threads; the
  // workbook itself is written on this one.
  const auto chunks = RowChunks(rows.size());
  std::vector<PreparedRows> parts(chunks.size());
  RunTogether(chunks.size(), [&](size_t chunk) {
    const auto [begin, end] = chunks[chunk];
    parts[chunk] = Prepare(std::span(rows).subspan(begin, end - begin));
  });

  // libxlsxwriter writes to a file only: a private folder for it and its
  // scratch files, read back and removed.
  const QTemporaryDir scratch;
  if (!scratch.isValid()) throw XlsxError("začasne mape ni bilo mogoče ustvariti");
  const std::string path = scratch.filePath(QStringLiteral("razred.xlsx")).toStdString();
  std::string tmpdir = scratch.path().toStdString();
  const CNumbersOnThisThread plainNumbers;
  lxw_workbook_options options{};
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
  lxw_format *duration = numberFormat("[h]:mm:ss");
  lxw_format *whole = numberFormat("0");
  lxw_format *oneDecimal = numberFormat("0.0");
  lxw_format *twoDecimals = numberFormat("0.00");

  lxw_worksheet *sheet = workbook_add_worksheet(book, "Rezultati");
  const auto widths =
      Widths(parts, {QString(), QStringLiteral("20. 12. 2026 11:30:05"), QStringLiteral("0:00:00"),
                     QStringLiteral("12"), QStringLiteral("12"), QStringLiteral("12,5"), QStringLiteral("100,00"),
                     QStringLiteral("5"), QStringLiteral("10 od 10"), QString(), QString()});
  lxw_format *const columnFormats[kColumnCount] = {text,        date,  duration, whole, whole, oneDecimal,
                                                   twoDecimals, whole, text,     text,  text};
  for (lxw_col_t c = 0; c < kColumnCount; ++c) Check(worksheet_set_column(sheet, c, c, widths[c], columnFormats[c]));
  worksheet_freeze_panes(sheet, 1, 0);
  Check(worksheet_autofilter(sheet, 0, 0, static_cast<lxw_row_t>(rows.size()), kColumnCount - 1));

  for (lxw_col_t c = 0; c < kColumnCount; ++c) Check(worksheet_write_string(sheet, 0, c, kTitles[c], header));
  lxw_row_t r = 0;
  for (size_t chunk = 0; chunk < chunks.size(); ++chunk) {
    const PreparedRows &part = parts[chunk];
    const char *texts = part.texts.c_str();
    for (size_t i = 0; i < part.rows.size(); ++i) {
      const PreparedRows::Row &cells = part.rows[i];
      const ClassRow &row = rows[chunks[chunk].first + i];
      const auto &totals = row.result().totals;
      ++r;
      Check(worksheet_write_string(sheet, r, Name, texts + cells.name, text));
      if (cells.hasFinished) {
        lxw_datetime when = cells.finished;
        Check(worksheet_write_datetime(sheet, r, Finished, &when, date));
      }
      Check(worksheet_write_number(sheet, r, Elapsed, row.result().elapsedSeconds / 86400.0, duration));
      Check(worksheet_write_number(sheet, r, Correct, totals.correct, whole));
      Check(worksheet_write_number(sheet, r, Wrong, totals.wrong, whole));
      Check(worksheet_write_number(sheet, r, Points, totals.points, oneDecimal));
      Check(worksheet_write_number(sheet, r, Percent, totals.percent, twoDecimals));
      Check(worksheet_write_number(sheet, r, Grade, totals.grade, whole));
      for (const auto &[column, at] :
           {std::pair{Attempt, cells.attempt}, std::pair{Account, cells.account}, std::pair{Note, cells.note}})
        if (at != PreparedRows::kNone) Check(worksheet_write_string(sheet, r, column, texts + at, text));
    }
  }
  Check(workbook_close(owned.release()));

  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::ReadOnly)) throw XlsxError("zapisanega delovnega zvezka ni bilo mogoče prebrati");
  return file.readAll();
}

} // namespace kalvero::classview
