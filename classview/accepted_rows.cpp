// SPDX-License-Identifier: MIT
#include "accepted_rows.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <array>
#include <filesystem>

#include "safe_files.h"

namespace kalvero::classview {

// Keeps the accepted rows as a set in memory and as one UTF-8 key a line on disk. The constructor
// loads the file into the set, Contains answers from the set alone, and Accept adds a key and
// writes the whole set back. One mutex guards the set, and Accept holds it through the write, so a
// Contains from another thread waits for the disk.
QString AcceptKey(const ClassRow &row) {
  return row.folderPath + QLatin1Char('/') + row.fileName + QLatin1Char('\t') + QString::number(row.handedInNs);
}

AcceptedRows::AcceptedRows(QString file) : file_(std::move(file)) {
  QFile in(file_);
  // A file that cannot be opened leaves the set empty, and no error is reported.
  if (!in.open(QIODevice::ReadOnly)) return;
  for (const QByteArray &line : in.readAll().split('\n'))
    if (!line.isEmpty()) keys_.insert(QString::fromUtf8(line));
}

QString AcceptedRows::DefaultFile() {
  return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
      .filePath(QStringLiteral("sprejeti-rezultati.txt"));
}

bool AcceptedRows::Contains(const QString &key) const {
  const std::lock_guard hold(lock_);
  return keys_.contains(key);
}

bool AcceptedRows::empty() const {
  const std::lock_guard hold(lock_);
  return keys_.isEmpty();
}

QString AcceptedRows::Accept(const ClassRow &row) {
  const std::lock_guard hold(lock_);
  // Added before the write and kept when the write fails: the row then counts as accepted for as
  // long as this object lives, and the next Accept writes it out with the rest.
  keys_.insert(AcceptKey(row));
  QByteArray bytes;
  for (const QString &key : keys_) bytes += key.toUtf8() + '\n';
  const QString folder = QFileInfo(file_).absolutePath();
  if (!QDir().mkpath(folder))
    return QStringLiteral("Mape %1 ni mogoče narediti.").arg(QDir::toNativeSeparators(folder));
  const std::array files = {FileToWrite{.path = std::filesystem::path(QFile::encodeName(file_).toStdString()),
                                        .bytes = std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())),
                                        .replace = true,
                                        .options = {.mode = 0600}}};
  const std::vector<Published> written = WriteFilesTogether(files);
  if (written.front().error)
    return QStringLiteral("Odločitve ni mogoče shraniti v %1: %2")
        .arg(QDir::toNativeSeparators(file_), QString::fromLocal8Bit(written.front().error.code.message()));
  return {};
}

} // namespace kalvero::classview
