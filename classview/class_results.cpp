// SPDX-License-Identifier: MIT
#include "class_results.h"

#include <QLocale>
#include <QStringList>

namespace kalvero::classview {
// A cell that a spreadsheet would run as a formula gets a leading
// apostrophe: a name typed as "=..." must stay a name.
QString CsvText(QString text) {
  if (!text.isEmpty() && QStringLiteral("=+-@\t\r").contains(text.front())) text.prepend(QLatin1Char('\''));
  return QLatin1Char('"') + text.replace(QLatin1String("\""), QLatin1String("\"\"")) + QLatin1Char('"');
}

QByteArray ClassCsv(const std::vector<ClassRow> &rows, const QLocale &locale) {
  const QString separator = locale.decimalPoint() == QStringLiteral(",") ? QStringLiteral(";") : QStringLiteral(",");
  QString text;
  const QStringList header = {"Ime",      "Datum in čas", "Čas reševanja", "Pravilnih", "Napačnih", "Točke",
                              "Odstotek", "Ocena",        "Poskus",        "Račun",     "Opomba"};
  QStringList cells;
  for (const auto &title : header) cells << CsvText(title);
  text += cells.join(separator) + QStringLiteral("\r\n");
  for (const auto &row : rows) {
    const auto &totals = row.result().totals;
    cells = {CsvText(row.shownName),
             CsvText(DateTimeText(row.finished)),
             CsvText(VisibleText(row.result().elapsedText)),
             QString::number(totals.correct),
             QString::number(totals.wrong),
             NumberText(totals.points, 1, locale),
             NumberText(totals.percent, 2, locale),
             QString::number(totals.grade),
             CsvText(AttemptText(row)),
             CsvText(row.account),
             CsvText(NoteText(row))};
    text += cells.join(separator) + QStringLiteral("\r\n");
  }
  return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}
} // namespace kalvero::classview
