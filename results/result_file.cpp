// SPDX-License-Identifier: MIT
#include "result_file.h"

#include "file_names.h"

#include <QFile>

#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>

namespace kalvero::results {

WriterIdentity ThisProcess() {
  std::array<char, HOST_NAME_MAX + 1> host{};
  if (::gethostname(host.data(), host.size() - 1) != 0) host[0] = '\0';
  return {host.data(), static_cast<long>(::getpid())};
}

std::string SafeFileNamePart(std::string_view text) {
  constexpr size_t kMaxBytes = 80;
  std::string safe;
  // Bytes of UTF-8 letters are all 0x80 and above, never one of the refused.
  for (const char c : text) safe += (c == ' ' || RefusedInFileNames(static_cast<unsigned char>(c))) ? '_' : c;
  if (safe.size() > kMaxBytes) {
    size_t end = kMaxBytes;
    while (end > 0 && (static_cast<unsigned char>(safe[end]) & 0xC0) == 0x80) --end; // not inside a letter
    safe.resize(end);
  }
  return safe.empty() ? "_" : safe;
}

std::string ResultFileStem(const QuizResult &result, const WriterIdentity &writer) {
  // "2026-12-20T11:30:05+01:00" -> "2026-12-20T11-30-05": the zone stays in the file.
  std::string when = result.finished.substr(0, 19);
  for (char &c : when)
    if (c == ':') c = '-';
  return SafeFileNamePart(when) + "_" + SafeFileNamePart(result.name) + "_" + SafeFileNamePart(writer.host) + "_" +
         std::to_string(writer.processId);
}

PublishOutcome WriteResultFile(const QuizResult &result, const std::filesystem::path &folder,
                               const WriterIdentity &writer, const PublishOptions &options) {
  const QByteArray bytes = ResultJson(result);
  return PublishNewFile(folder, ResultFileStem(result, writer), kResultExtension,
                        std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())), options);
}

namespace {

std::string ReasonText(const std::error_code &error) {
  switch (error.value()) {
  case ENOENT: return "mapa ne obstaja";
  case ENOTDIR: return "to ni mapa";
  case EACCES:
  case EPERM: return "v mapo ni dovoljeno pisati";
  case EROFS: return "mapa je samo za branje";
  case ENOSPC: return "na disku ni več prostora";
  case EDQUOT: return "prostor, ki vam je dodeljen, je poln";
  case EIO: return "napaka pri pisanju na disk ali omrežje";
  default: return error.message();
  }
}

} // namespace

std::string WriteFailureMessage(const PublishOutcome &outcome, const std::filesystem::path &folder) {
  return "Rezultata ni bilo mogoče shraniti v mapo z rezultati " + folder.string() + " (" + ReasonText(outcome.error) +
         "). Poročilo PDF lahko kljub temu shranite.";
}

std::variant<QuizResult, ParseFailure> ReadResultFile(const std::filesystem::path &path) {
  QFile file(QFile::decodeName(QByteArray::fromStdString(path.native())));
  if (!file.open(QIODevice::ReadOnly)) return ParseFailure{"Datoteke ni mogoče prebrati."};
  if (file.size() > kMaxResultFileBytes) return ParseFailure{"Datoteka je prevelika, da bi bila rezultat."};
  const QByteArray bytes = file.read(kMaxResultFileBytes + 1);
  if (file.error() != QFileDevice::NoError) return ParseFailure{"Datoteke ni mogoče prebrati."};
  return ParseQuizResult(bytes);
}

} // namespace kalvero::results
