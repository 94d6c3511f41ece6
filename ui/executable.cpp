// SPDX-License-Identifier: MIT
#include "executable.h"

#include <QCoreApplication>
#include <QFile>

#include <string>
#include <string_view>
#include <system_error>

namespace kalvero {

std::filesystem::path ExecutablePath() {
  std::error_code error;
  std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error && !path.empty()) {
    // A program replaced while it runs (an upgrade) reads "... (deleted)".
    constexpr std::string_view kDeleted = " (deleted)";
    std::string bytes = path.native();
    if (bytes.ends_with(kDeleted)) bytes.resize(bytes.size() - kDeleted.size());
    return bytes;
  }
  return QFile::encodeName(QCoreApplication::applicationFilePath()).toStdString();
}

std::filesystem::path ExecutableFolder() { return ExecutablePath().parent_path(); }

QString ApplicationTitleOf(const std::filesystem::path &executable) {
  // The name is only shown, so bytes that are no UTF-8 may become U+FFFD here.
  return QString::fromUtf8(executable.stem().string());
}

QString ApplicationTitle() { return ApplicationTitleOf(ExecutablePath()); }

} // namespace kalvero
