// SPDX-License-Identifier: MIT
#include "class_csv.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>

#include "export_row.h"
#include "question_exports.h"

namespace kalvero::classview {
namespace {

// Builds two UTF-8 CSV tables in memory, one of the class's results and one of the questions'
// statistics, both opening with a byte order mark. Text goes out in quotes and numbers without
// them, which is why the field separator is chosen to differ from the locale's decimal comma. The
// results are split into chunks, each filled by a RowWriter of its own into its own string, and
// the strings are then joined behind the header in chunk order. The question table is short and
// written straight through.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kLineEnd = "\r\n";
// A cell starting with one of these is a formula to a spreadsheet.
constexpr std::string_view kFormulaStarts = "=+-@\t\r";
constexpr std::array<std::string_view, 11> kTitles = {"Ime",      "Datum in čas", "Čas reševanja", "Pravilnih",
                                                      "Napačnih", "Točke",        "Odstotek",      "Ocena",
                                                      "Poskus",   "Račun",        "Opomba"};

// CsvText's rule on UTF-8 bytes.
void AppendText(std::string &out, std::string_view utf8) {
  out.push_back('"');
  // The first character is tested on the text itself, and the apostrophe goes inside the quotes:
  // =1+1 becomes "'=1+1". Quotes within the text are doubled below, so a"b becomes "a""b".
  if (!utf8.empty() && kFormulaStarts.find(utf8.front()) != std::string_view::npos) out.push_back('\'');
  for (const char byte : utf8) {
    if (byte == '"') out.push_back('"');
    out.push_back(byte);
  }
  out.push_back('"');
}

void AppendNumber(std::string &out, int value) {
  // The longest 32-bit int, -2147483648, takes 11 characters, so the conversion cannot run out of
  // room and its error code is not looked at.
  std::array<char, 16> digits{};
  const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
  out.append(digits.data(), end);
}

void AppendTwoDigits(std::string &out, int value) {
  // Pads to two digits, 7 to 07; of a value above 99 only the last two digits would remain, so
  // this is for hours, minutes and seconds.
  out.push_back(static_cast<char>('0' + value / 10 % 10));
  out.push_back(static_cast<char>('0' + value % 10));
}

bool IsPlainAscii(std::string_view bytes) {
  // Holds whether char is signed or not: a byte of a multi-byte UTF-8 character is negative in the
  // one case and at least 0x80 in the other, and fails one of the two tests.
  return std::all_of(bytes.begin(), bytes.end(), [](char byte) { return byte >= 0x20 && byte < 0x7F; });
}

// Writes the rows of one chunk; each thread has its own.
class RowWriter {
public:
  RowWriter(const QLocale &locale, char separator, bool withTest)
      : locale_(locale), separator_(separator), withTest_(withTest) {}

  void Write(const ClassRow &row, std::string &out) {
    const auto &result = row.result();
    const auto &totals = result.totals;
    Text(out, row.shownName);
    Separator(out);
    DateTime(out, row.finished);
    Separator(out);
    // Plain ASCII is copied as it stands, sparing a conversion for each row; anything else,
    // control characters included, goes through VisibleText first.
    if (IsPlainAscii(result.elapsedText)) {
      AppendText(out, result.elapsedText);
    } else {
      Text(out, VisibleText(result.elapsedText));
    }
    Separator(out);
    AppendNumber(out, totals.correct);
    Separator(out);
    AppendNumber(out, totals.wrong);
    Separator(out);
    // Points and percentages keep separate caches because the cached text depends on the number of
    // decimals: 50 with one decimal must not turn up where two are due.
    Decimal(out, totals.points, 1, points_);
    Separator(out);
    Decimal(out, totals.percent, 2, percents_);
    Separator(out);
    AppendNumber(out, totals.grade);
    Separator(out);
    scratch_.clear();
    // Filled only when there are several attempts and this one's number is known, as in "2 od 3";
    // otherwise the cell is an empty pair of quotes, so the later columns keep their place.
    if (row.attempts > 1 && row.attempt > 0) {
      AppendNumber(scratch_, row.attempt);
      scratch_ += " od ";
      AppendNumber(scratch_, row.attempts);
    }
    AppendText(out, scratch_);
    Separator(out);
    Text(out, row.account);
    Separator(out);
    scratch_.clear();
    AppendNoteUtf8(scratch_, row);
    AppendText(out, scratch_);
    // Decided once for the whole table, so every row has as many cells as the header. The order of
    // the three texts must stay that of kTestColumnTitles.
    if (withTest_) {
      for (const QString &text : {TestCodeText(row), HandedInByLimitText(row), ExtraTimeText(row)}) {
        Separator(out);
        Text(out, text);
      }
    }
    out += kLineEnd;
  }

private:
  void Separator(std::string &out) const { out.push_back(separator_); }

  void Text(std::string &out, QStringView text) {
    // The buffer is shared with Write, which builds the attempt and the note in it. Each use
    // clears it first and copies it out before the next one, so no cell may be left half built in
    // it across a call to Text.
    scratch_.clear();
    AppendUtf8(scratch_, text);
    AppendText(out, scratch_);
  }

  // DateTimeText without a QString, for the years it writes in four digits.
  void DateTime(std::string &out, const QDateTime &when) {
    // An invalid time still writes an empty quoted cell, which keeps the row's columns aligned.
    if (!when.isValid()) return AppendText(out, {});
    const QDate day = when.date();
    if (day.year() < 1000 || day.year() > 9999) return Text(out, DateTimeText(when));
    const QTime time = when.time();
    out.push_back('"');
    AppendNumber(out, day.day());
    out += ". ";
    AppendNumber(out, day.month());
    out += ". ";
    AppendNumber(out, day.year());
    out.push_back(' ');
    AppendTwoDigits(out, time.hour());
    out.push_back(':');
    AppendTwoDigits(out, time.minute());
    out.push_back(':');
    AppendTwoDigits(out, time.second());
    out.push_back('"');
  }

  // NumberText, once for each value: a class has few points and percentages.
  void Decimal(std::string &out, double value, int decimals, std::unordered_map<std::uint64_t, std::string> &known) {
    // Keyed by the bits of the double, so the lookup is exact and even a NaN finds its own entry.
    // The locale is fixed for the writer's life, so a cached text stays valid.
    auto [text, isNew] = known.try_emplace(std::bit_cast<std::uint64_t>(value));
    if (isNew) AppendUtf8(text->second, NumberText(value, decimals, locale_));
    out += text->second;
  }

  const QLocale locale_;
  const char separator_;
  const bool withTest_;
  std::string scratch_;
  std::unordered_map<std::uint64_t, std::string> points_;
  std::unordered_map<std::uint64_t, std::string> percents_;
};

// The separator between fields: ";" where "," is the decimal separator.
char SeparatorOf(const QLocale &locale) { return locale.decimalPoint() == QStringLiteral(",") ? ';' : ','; }

// A decimal as NumberText writes it, but with an ASCII minus: Slovenian
// settings give U+2212, which no spreadsheet reads as a number.
void AppendSignedDecimal(std::string &out, double value, int decimals, const QLocale &locale) {
  QString text = NumberText(value, decimals, locale);
  text.replace(locale.negativeSign(), QStringLiteral("-"));
  AppendUtf8(out, text);
}

void AppendQuestionText(std::string &out, const QString &text) {
  std::string utf8;
  AppendUtf8(utf8, text);
  AppendText(out, utf8);
}

} // namespace

// A cell that a spreadsheet would run as a formula gets a leading
// apostrophe: a name typed as "=..." must stay a name.
QString CsvText(QString text) {
  // The same rule as AppendText, on QString; the two must be changed together. The apostrophe has
  // to go in before the quotes are added, since the first character would otherwise be a quote.
  if (!text.isEmpty() && QStringLiteral("=+-@\t\r").contains(text.front())) text.prepend(QLatin1Char('\''));
  return QLatin1Char('"') + text.replace(QLatin1String("\""), QLatin1String("\"\"")) + QLatin1Char('"');
}

QByteArray ClassCsv(const std::vector<ClassRow> &rows, const QLocale &locale) {
  const char separator = SeparatorOf(locale);
  std::string header(kByteOrderMark);
  // The test's columns only where some row was a test: any other table is as it always was.
  const bool withTest = AnyHasTest(rows);
  for (const std::string_view title : kTitles) {
    // The header holds just the mark before the first title, so no separator leads the line.
    if (header.size() > kByteOrderMark.size()) header.push_back(separator);
    AppendText(header, title);
  }
  if (withTest) {
    for (const std::string_view title : kTestColumnTitles) {
      header.push_back(separator);
      AppendText(header, title);
    }
  }
  header += kLineEnd;

  const auto chunks = RowChunks(rows.size());
  std::vector<std::string> parts(chunks.size());
  // Each task writes only to its own element of parts and to its own writer, and the rows are only
  // read, so the tasks need no lock. parts has its full size beforehand, because growing it
  // meanwhile would move the strings.
  RunTogether(chunks.size(), [&](size_t chunk) {
    RowWriter writer(locale, separator, withTest);
    std::string &out = parts[chunk];
    const auto [begin, end] = chunks[chunk];
    // 128 bytes a row is only a first allotment; longer rows make the string grow.
    out.reserve((end - begin) * 128);
    for (size_t i = begin; i < end; ++i) writer.Write(rows[i], out);
  });

  size_t size = header.size();
  for (const auto &part : parts) size += part.size();
  // Left uninitialized because the size is the exact sum of the header and the parts, so the
  // copies below fill every byte.
  QByteArray bytes(static_cast<qsizetype>(size), Qt::Uninitialized);
  char *at = bytes.data();
  at = std::copy(header.begin(), header.end(), at);
  for (const auto &part : parts) at = std::copy(part.begin(), part.end(), at);
  return bytes;
}

QByteArray QuestionsCsv(const std::array<QuestionStats, results::kSlotCount> &questions, const QLocale &locale) {
  const char separator = SeparatorOf(locale);
  std::string out(kByteOrderMark);
  for (const char *title : kQuestionColumnTitles) {
    if (out.size() > kByteOrderMark.size()) out.push_back(separator);
    AppendText(out, title);
  }
  out += kLineEnd;
  for (int slot = 0; slot < results::kSlotCount; ++slot) {
    const QuestionStats &stats = questions.at(static_cast<size_t>(slot));
    // The fields from here on must follow the order of kQuestionColumnTitles, as nothing else ties
    // a value to its title.
    AppendNumber(out, QuestionNumber(slot));
    out.push_back(separator);
    AppendQuestionText(out, stats.topic);
    out.push_back(separator);
    AppendQuestionText(out, stats.question);
    out.push_back(separator);
    AppendQuestionText(out, stats.correct);
    out.push_back(separator);
    AppendNumber(out, stats.right);
    out.push_back(separator);
    AppendNumber(out, stats.results);
    out.push_back(separator);
    // A share of 0.5 goes out as 50 with two decimals. Without a share nothing is written between
    // the two separators, so the field is empty rather than a misleading 0; the discrimination
    // below works the same way.
    if (const auto share = RightShare(stats)) AppendSignedDecimal(out, 100 * *share, 2, locale);
    out.push_back(separator);
    AppendNumber(out, stats.blank);
    out.push_back(separator);
    AppendQuestionText(out, CommonKindText(stats));
    out.push_back(separator);
    if (stats.discrimination) AppendSignedDecimal(out, *stats.discrimination, 2, locale);
    out.push_back(separator);
    AppendQuestionText(out, DiscriminationNote(stats));
    out += kLineEnd;
  }
  return QByteArray(out.data(), static_cast<qsizetype>(out.size()));
}

QByteArray QuestionsCsv(const std::vector<ClassRow> &rows, const QLocale &locale) {
  return QuestionsCsv(QuestionStatsOf(rows), locale);
}

} // namespace kalvero::classview
