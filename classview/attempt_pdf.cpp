// SPDX-License-Identifier: MIT
#include "attempt_pdf.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "display_texts.h"
#include "pdf_document.h"
#include "pdf_texts.h"

namespace kalvero::classview {
namespace {

// A4 landscape: seven columns of a readable size across, twelve rows down.
constexpr double kPageWidth = 842; // points
constexpr double kPageHeight = 595;
constexpr double kLeftMm = 15;
constexpr double kRightMm = 282;
constexpr double kFooterMm = 202;
constexpr double kLastLineMm = 196; // the lowest baseline of the table
constexpr double kRowPoints = 10;
constexpr double kLineMm = 4.3;   // between the lines of a cell
constexpr double kRowGapMm = 3.4; // from a row's last line to the next row's first
// The lines a cell may take, tried in turn until all twelve rows fit.
constexpr int kCellLines[] = {3, 2, 1};

enum class Align { Left, Right };
struct Column {
  double leftMm;
  double rightMm;
  Align align;
};
// In the order of kAttemptColumnTitles; at least 2.5 mm stay empty between
// them. The kind of mistake, the longest text, takes the most room.
constexpr std::array<Column, 7> kColumns = {{{15, 31, Align::Right},
                                             {34, 87, Align::Left},
                                             {90, 134, Align::Left},
                                             {137, 176, Align::Left},
                                             {179, 195, Align::Left},
                                             {198, 211, Align::Right},
                                             {214, 282, Align::Left}}};

// A cell's text in lines of at most `widthMm`, broken between words; what
// is left beyond `maxLines` ends the last line in "…".
QStringList Wrapped(PdfDocument &pdf, const QString &text, double widthMm, int maxLines) {
  const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
  QStringList lines;
  QString line;
  qsizetype used = 0;
  for (; used < words.size(); ++used) {
    const QString longer = line.isEmpty() ? words.at(used) : line + QLatin1Char(' ') + words.at(used);
    if (pdf.TextWidthMm(Utf8(longer)) <= widthMm || line.isEmpty()) {
      line = longer;
      continue;
    }
    if (lines.size() + 1 == maxLines) break;
    lines << line;
    line = words.at(used);
  }
  if (used < words.size()) line += QLatin1Char(' ') + words.mid(used).join(QLatin1Char(' '));
  if (!line.isEmpty() || lines.isEmpty()) lines << Fitted(pdf, line, widthMm);
  return lines;
}

std::array<QString, 7> CellsOf(const AttemptQuestion &question) {
  return {question.number,  question.question, question.typed,  question.correct,
          question.verdict, question.points,   question.mistake};
}

// Each row's cells in lines, broken where the page holds every row so;
// else each cell on one line, cut.
std::vector<std::array<QStringList, 7>> RowLines(PdfDocument &pdf, const PupilAttempt &attempt, double firstMm) {
  for (const int maxLines : kCellLines) {
    std::vector<std::array<QStringList, 7>> rows;
    double y = firstMm;
    for (const AttemptQuestion &question : attempt.questions) {
      const std::array<QString, 7> cells = CellsOf(question);
      std::array<QStringList, 7> lines;
      qsizetype most = 1;
      for (size_t c = 0; c < cells.size(); ++c) {
        lines.at(c) = Wrapped(pdf, cells.at(c), kColumns.at(c).rightMm - kColumns.at(c).leftMm, maxLines);
        most = std::max(most, lines.at(c).size());
      }
      rows.push_back(lines);
      y += kLineMm * static_cast<double>(most - 1) + kLineMm + kRowGapMm;
    }
    if (y - kLineMm - kRowGapMm <= kLastLineMm || maxLines == 1) return rows;
  }
  return {};
}

void WriteLine(PdfDocument &pdf, const Column &column, double yMm, const QString &text) {
  if (text.isEmpty()) return;
  const std::string bytes = Utf8(text);
  const double x = column.align == Align::Left ? column.leftMm : column.rightMm - pdf.TextWidthMm(bytes);
  pdf.WriteText(x, yMm, bytes);
}

} // namespace

QByteArray PupilAttemptPdf(const PupilAttempt &attempt, const QDateTime &now) {
  PdfDocument pdf;
  const auto [plain, bold] = StartDocument(pdf, "Reševanje učenca", now);
  pdf.AddPage(kPageWidth, kPageHeight);
  pdf.SetFillBlack();
  const double width = kRightMm - kLeftMm;

  pdf.SelectFont(bold, 15);
  pdf.WriteText(kLeftMm, 18, Utf8(QStringLiteral("Pretvorbe merskih enot – reševanje")));
  pdf.SelectFont(bold, 12);
  pdf.WriteText(kLeftMm, 26, Utf8(Fitted(pdf, attempt.name, width)));
  pdf.SelectFont(plain, 10);
  double y = 27;
  for (const QString &fact : attempt.facts)
    for (const QString &line : Wrapped(pdf, fact, width, 2)) {
      y += 5;
      pdf.WriteText(kLeftMm, y, Utf8(line));
    }

  y += 9;
  pdf.SelectFont(bold, kRowPoints);
  for (size_t c = 0; c < kColumns.size(); ++c)
    WriteLine(
        pdf, kColumns.at(c), y,
        Fitted(pdf, QString::fromUtf8(kAttemptColumnTitles.at(c)), kColumns.at(c).rightMm - kColumns.at(c).leftMm));
  pdf.DrawRule(kLeftMm, kRightMm, y + 1.8);
  y += 6.5;
  pdf.SelectFont(plain, kRowPoints);
  const auto rows = RowLines(pdf, attempt, y);
  for (const auto &row : rows) {
    qsizetype most = 1;
    for (size_t c = 0; c < row.size(); ++c) {
      const QStringList &lines = row.at(c);
      for (qsizetype i = 0; i < lines.size(); ++i)
        WriteLine(pdf, kColumns.at(c), y + kLineMm * static_cast<double>(i), lines.at(i));
      most = std::max(most, lines.size());
    }
    const double last = y + kLineMm * static_cast<double>(most - 1);
    if (&row != &rows.back()) pdf.DrawRule(kLeftMm, kRightMm, last + kRowGapMm / 2 + 0.3);
    y = last + kLineMm + kRowGapMm;
  }

  pdf.SelectFont(plain, 8);
  pdf.WriteText(kLeftMm, kFooterMm, Utf8(QStringLiteral("Izvoženo: ") + DateTimeText(now)));
  const std::string pageText = Utf8(QStringLiteral("Stran 1 od 1"));
  pdf.WriteText(kRightMm - pdf.TextWidthMm(pageText), kFooterMm, pageText);

  const std::string bytes = pdf.Bytes();
  return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

} // namespace kalvero::classview
