// SPDX-License-Identifier: MIT
#include "class_pdf.h"

#include <algorithm>
#include <string>

#include "pdf_document.h"
#include "text_encoding.h"

namespace kalvero::classview {
namespace {

constexpr double kPageWidth = 595; // A4 portrait, points
constexpr double kPageHeight = 842;
constexpr double kFirstRowMm = 52;
constexpr double kLastRowMm = 262; // leaves room for the grade counts
constexpr double kLeftMm = 15;

struct Column {
  double xMm;
  const char *title;
};
constexpr Column kColumns[] = {{15, "Ime"},   {78, "Datum in čas"}, {117, "Čas"}, {134, "Prav."},
                               {147, "Nap."}, {160, "Točke"},       {174, "%"},   {188, "Ocena"}};

std::string Cp(const QString &text) { return Cp1250Text(text.toStdString()); }

// Long names are cut so that they stay in their column.
QString Fitted(const QString &text, int maxChars) {
  return text.size() <= maxChars ? text : text.left(maxChars - 1) + QStringLiteral("…");
}

} // namespace

QByteArray ClassSummaryPdf(const std::vector<ClassRow> &rows, const QString &folder, const QDateTime &now) {
  PdfDocument pdf;
  pdf.SetInfo(HPDF_INFO_TITLE, "Pregled razreda");
  pdf.SetInfo(HPDF_INFO_CREATOR, "kalvero-razred");
  pdf.SetCreationDate({now.date().year(), now.date().month(), now.date().day(), now.time().hour(), now.time().minute(),
                       now.time().second()});
  pdf.AddPage(kPageWidth, kPageHeight);
  const int bold = pdf.RegisterFont("Helvetica-Bold");
  const int plain = pdf.RegisterFont("Helvetica");

  pdf.SelectFont(bold, 18);
  pdf.SetFillBlack();
  pdf.WriteText(kLeftMm, 20, Cp(QStringLiteral("Pretvorbe merskih enot – pregled razreda")));
  pdf.SelectFont(plain, 10);
  pdf.WriteText(kLeftMm, 28, Cp(QStringLiteral("Mapa z rezultati: ") + Fitted(folder, 90)));
  pdf.WriteText(kLeftMm, 34,
                Cp(QStringLiteral("Izvoženo: ") + DateTimeText(now) + QStringLiteral(", ") +
                   CountText(static_cast<int>(rows.size()), "rezultat", "rezultata", "rezultati", "rezultatov")));

  // Shrink the rows to fit up to 70 results; beyond that, say what is left out.
  const double room = kLastRowMm - kFirstRowMm;
  const double lineMm = std::clamp(room / std::max<size_t>(rows.size(), 1), 3.0, 5.5);
  const size_t fitting = std::min(rows.size(), static_cast<size_t>(room / lineMm));
  const double fontSize = std::min(10.0, lineMm * 2.2);

  pdf.SelectFont(bold, 10);
  for (const auto &column : kColumns) pdf.WriteText(column.xMm, 45, Cp(QString::fromUtf8(column.title)));
  pdf.SelectFont(plain, fontSize);
  double y = kFirstRowMm;
  for (size_t i = 0; i < fitting; ++i, y += lineMm) {
    const ClassRow &row = rows[i];
    const auto &totals = row.result.totals;
    QString name = row.shownName;
    if (row.attempts > 1) name += QStringLiteral(" (%1/%2)").arg(row.attempt).arg(row.attempts);
    if (!row.mismatch.isEmpty()) name += QStringLiteral(" (ne ujema se)"); // not in the counts below
    const QString cells[] = {Fitted(name, 34),
                             row.finished.toString(QStringLiteral("d. M. yyyy hh:mm")),
                             QString::fromStdString(row.result.elapsedText),
                             QString::number(totals.correct),
                             QString::number(totals.wrong),
                             QString::fromStdString(totals.pointsText),
                             QString::fromStdString(totals.percentText),
                             QString::number(totals.grade)};
    for (size_t c = 0; c < std::size(kColumns); ++c) pdf.WriteText(kColumns[c].xMm, y, Cp(cells[c]));
  }
  if (fitting < rows.size()) {
    pdf.WriteText(kLeftMm, y + 1,
                  Cp(QStringLiteral("… in še %1 (vsi so v izvozu CSV).")
                         .arg(CountText(static_cast<int>(rows.size() - fitting), "rezultat", "rezultata", "rezultati",
                                        "rezultatov"))));
  }

  const ClassSummary summary = SummaryOf(rows);
  pdf.SelectFont(bold, 12);
  pdf.WriteText(kLeftMm, 274,
                Cp(QStringLiteral("Ocene (zadnji rezultat vsakega učenca, %1):")
                       .arg(CountText(summary.pupils, "učenec", "učenca", "učenci", "učencev"))));
  pdf.SelectFont(plain, 12);
  static const char *const kGradeNames[] = {"nezadostno (1)", "zadostno (2)", "dobro (3)", "prav dobro (4)",
                                            "odlično (5)"};
  for (int grade = 5; grade >= 1; --grade) {
    const double x = kLeftMm + (5 - grade) * 37;
    pdf.WriteText(x, 282,
                  Cp(QString::fromUtf8(kGradeNames[grade - 1]) + QStringLiteral(": ") +
                     QString::number(summary.grades.at(static_cast<size_t>(grade - 1)))));
  }
  const std::string bytes = pdf.Bytes();
  return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

} // namespace kalvero::classview
