// SPDX-License-Identifier: MIT
#include "class_results.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <variant>

#include "result_file.h"

namespace kalvero::classview {
namespace {

QString NameKey(const results::QuizResult &result) {
  return QString::fromStdString(result.name).simplified().toCaseFolded();
}

QString Decimal(double value, int decimals, QChar decimalPoint) {
  return QString::number(value, 'f', decimals).replace(QLatin1Char('.'), decimalPoint);
}

// A cell that a spreadsheet would run as a formula gets a leading
// apostrophe: a name typed as "=..." must stay a name.
QString CsvText(QString text) {
  if (!text.isEmpty() && QStringLiteral("=+-@\t\r").contains(text.front())) text.prepend(QLatin1Char('\''));
  return QLatin1Char('"') + text.replace(QLatin1String("\""), QLatin1String("\"\"")) + QLatin1Char('"');
}

} // namespace

bool FolderReader::Refresh() {
  const QDir dir(folder_);
  QString problem;
  QFileInfoList entries;
  if (!dir.exists()) {
    problem = QStringLiteral("Mapa ne obstaja.");
  } else if (!QFileInfo(folder_).isReadable()) {
    problem = QStringLiteral("Mape ni mogoče brati (ni dovoljenja).");
  } else {
    entries = dir.entryInfoList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
  }
  bool changed = problem != problem_;
  problem_ = problem;

  std::map<QString, Seen> now;
  for (const QFileInfo &info : entries) {
    const QString name = info.fileName();
    auto previous = files_.find(name);
    if (previous != files_.end() && previous->second.size == info.size() &&
        previous->second.modified == info.lastModified()) {
      now.emplace(name, std::move(previous->second));
      continue;
    }
    Seen seen;
    seen.size = info.size();
    seen.modified = info.lastModified();
    auto read = results::ReadResultFile(info.absoluteFilePath().toStdString());
    if (auto *result = std::get_if<results::QuizResult>(&read)) {
      seen.isResult = true;
      seen.result = std::move(*result);
    } else {
      seen.reason = QString::fromStdString(std::get<results::ParseFailure>(read).reason);
    }
    now.emplace(name, std::move(seen));
    changed = true;
  }
  if (now.size() != files_.size()) changed = true;
  files_ = std::move(now);
  return changed;
}

std::vector<ClassRow> FolderReader::Rows() const {
  std::vector<ClassRow> rows;
  for (const auto &[name, seen] : files_) {
    if (!seen.isResult) continue;
    ClassRow row;
    row.fileName = name;
    row.result = seen.result;
    row.finished = results::IsoDateTimeWithZone(seen.result.finished);
    rows.push_back(std::move(row));
  }
  return BuildRows(std::move(rows));
}

std::vector<RefusedFile> FolderReader::Refused() const {
  std::vector<RefusedFile> refused;
  for (const auto &[name, seen] : files_)
    if (!seen.isResult) refused.push_back({name, seen.reason});
  return refused;
}

std::vector<ClassRow> BuildRows(std::vector<ClassRow> rows) {
  std::map<QString, std::vector<ClassRow *>> byName;
  for (auto &row : rows) byName[NameKey(row.result)].push_back(&row);
  for (auto &[key, group] : byName) {
    std::stable_sort(group.begin(), group.end(), [](const ClassRow *a, const ClassRow *b) {
      return a->finished != b->finished ? a->finished < b->finished : a->fileName < b->fileName;
    });
    for (size_t i = 0; i < group.size(); ++i) {
      group[i]->attempt = static_cast<int>(i) + 1;
      group[i]->attempts = static_cast<int>(group.size());
    }
  }
  // One sort key per row: comparing through the collator each time costs
  // most of the loading of a large folder.
  QCollator collator{QLocale(QLocale::Slovenian, QLocale::Slovenia)};
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  std::vector<QCollatorSortKey> keys;
  keys.reserve(rows.size());
  for (const auto &row : rows) keys.push_back(collator.sortKey(QString::fromStdString(row.result.name)));
  std::vector<size_t> order(rows.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    const int byNameOrder = keys[a].compare(keys[b]);
    if (byNameOrder != 0) return byNameOrder < 0;
    if (rows[a].finished != rows[b].finished) return rows[a].finished < rows[b].finished;
    return rows[a].fileName < rows[b].fileName;
  });
  std::vector<ClassRow> sorted;
  sorted.reserve(rows.size());
  for (const size_t i : order) sorted.push_back(std::move(rows[i]));
  rows = std::move(sorted);
  return rows;
}

ClassSummary SummaryOf(const std::vector<ClassRow> &rows) {
  ClassSummary summary;
  for (const auto &row : rows) {
    if (row.attempt != row.attempts) continue; // an earlier try of the same pupil
    ++summary.pupils;
    for (int slot = 0; slot < results::kSlotCount; ++slot)
      if (row.result.tasks.at(slot).right) ++summary.rightBySlot.at(slot);
    ++summary.grades.at(std::clamp(row.result.totals.grade, 1, 5) - 1);
    const int band = std::clamp(static_cast<int>(row.result.totals.percent) / 10, 0, 9);
    ++summary.percentBands.at(band);
  }
  return summary;
}

QString SlotTopic(int slot) {
  static const char *const kTopics[] = {"dolžina",     "masa",     "denar", "prostornina",
                                        "ploščina",    "dolžina",  "masa",  "denar",
                                        "prostornina", "ploščina", "čas",   "razčlenitev časa"};
  return slot >= 0 && slot < results::kSlotCount ? QString::fromUtf8(kTopics[slot]) : QString();
}

QString CountText(int count, const char *one, const char *two, const char *few, const char *many) {
  const int last = count % 100;
  const char *form = last == 1 ? one : last == 2 ? two : (last == 3 || last == 4) ? few : many;
  return QString::number(count) + QLatin1Char(' ') + QString::fromUtf8(form);
}

QString DateTimeText(const QDateTime &when) {
  return when.isValid() ? when.toString(QStringLiteral("d. M. yyyy hh:mm:ss")) : QString();
}

QString AttemptText(const ClassRow &row) {
  return row.attempts > 1 ? QStringLiteral("%1 od %2").arg(row.attempt).arg(row.attempts) : QString();
}

QByteArray ClassCsv(const std::vector<ClassRow> &rows, QChar decimalPoint) {
  const QString separator = decimalPoint == QLatin1Char(',') ? QStringLiteral(";") : QStringLiteral(",");
  QString text;
  const QStringList header = {"Ime",   "Datum in čas", "Čas reševanja", "Pravilnih", "Napačnih",
                              "Točke", "Odstotek",     "Ocena",         "Poskus"};
  QStringList cells;
  for (const auto &title : header) cells << CsvText(title);
  text += cells.join(separator) + QStringLiteral("\r\n");
  for (const auto &row : rows) {
    const auto &totals = row.result.totals;
    cells = {CsvText(QString::fromStdString(row.result.name)),
             CsvText(row.finished.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))),
             CsvText(QString::fromStdString(row.result.elapsedText)),
             QString::number(totals.correct),
             QString::number(totals.wrong),
             Decimal(totals.points, 1, decimalPoint),
             Decimal(totals.percent, 2, decimalPoint),
             QString::number(totals.grade),
             CsvText(AttemptText(row))};
    text += cells.join(separator) + QStringLiteral("\r\n");
  }
  return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

} // namespace kalvero::classview
