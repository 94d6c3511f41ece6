// SPDX-License-Identifier: MIT
#include "result_file.h"

#include <QFile>

#include <sys/random.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <ctime>

namespace kalvero::results {

WriterIdentity ThisProcess() {
  std::array<char, HOST_NAME_MAX + 1> host{};
  if (::gethostname(host.data(), host.size() - 1) != 0) host[0] = '\0';
  return {host.data(), static_cast<long>(::getpid())};
}

std::string SafeFileNamePart(std::string_view text) {
  constexpr std::string_view kRefused = "/\\:*?\"<>| ";
  constexpr size_t kMaxBytes = 80;
  std::string safe;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    safe += (byte < 0x20 || byte == 0x7f || kRefused.find(c) != std::string_view::npos) ? '_' : c;
  }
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
  std::string stem = SafeFileNamePart(when) + "_" + SafeFileNamePart(result.name) + "_" +
                     SafeFileNamePart(writer.host) + "_" + std::to_string(writer.processId);
  if (!writer.randomPart.empty()) {
    stem += '_';
    stem += SafeFileNamePart(writer.randomPart);
  }
  return stem;
}

std::string RandomNamePart() {
  constexpr std::string_view kAlphabet = "abcdefghijklmnopqrstuvwxyz234567";
  std::array<unsigned char, 5> bits{}; // 40 bits: eight characters of five
  size_t got = 0;
  while (got < bits.size()) {
    const ssize_t n = ::getrandom(bits.data() + got, bits.size() - got, 0);
    if (n > 0) {
      got += static_cast<size_t>(n);
    } else if (errno != EINTR) {
      // No kernel source: the name can be guessed, the numbering still keeps
      // the result.
      std::timespec now{};
      std::timespec_get(&now, TIME_UTC);
      for (size_t i = 0; i < bits.size(); ++i) bits[i] = static_cast<unsigned char>(now.tv_nsec >> (8 * i));
      break;
    }
  }
  uint64_t value = 0;
  for (const unsigned char byte : bits) value = (value << 8) | byte;
  std::string part(8, 'a');
  for (char &c : part) {
    c = kAlphabet[value & 31];
    value >>= 5;
  }
  return part;
}

ResultFileToWrite PrepareResultFile(const QuizResult &result, const std::filesystem::path &folder,
                                    const WriterIdentity &writer, const PublishOptions &hooks) {
  WriterIdentity named = writer;
  if (named.randomPart.empty()) named.randomPart = RandomNamePart();
  ResultFileToWrite prepared{folder / (ResultFileStem(result, named) + std::string(kResultExtension)),
                             ResultJson(result).toStdString(), hooks};
  prepared.options.numbered = true;
  prepared.options.uniqueName = true;
  prepared.options.mode = kResultFileMode;
  return prepared;
}

FileToWrite ResultFileToWrite::file() const { return {path, bytes, false, options}; }

Published WriteResultFile(const QuizResult &result, const std::filesystem::path &folder, const WriterIdentity &writer,
                          const PublishOptions &hooks) {
  const ResultFileToWrite prepared = PrepareResultFile(result, folder, writer, hooks);
  return PublishNewFile(prepared.path, prepared.bytes, prepared.options);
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
