// SPDX-License-Identifier: MIT
#include "result_file.h"

#include "file_names.h"
#include "small_file.h"

#include <QFile>

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <ctime>

namespace kalvero::results {

// Turns a quiz result into a named JSON file and reads such files back. For writing,
// PrepareResultFile builds the path from the result, the writer's identity and a random part, and
// sets the publishing options; WriteResultFile then hands all of it to PublishNewFile. For
// reading, ReadResultFileAt loads the bytes into the caller's buffer, tries the fast reader first
// and falls back to the Qt parser, and ReadResultFile wraps it for a single path. Reading problems
// come back as a ParseFailure with a message in Slovene.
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
    // The byte at `end` is the first one to be dropped. If it continues a letter, the cut moves
    // back to that letter's first byte: with a two-byte letter at offsets 79 and 80, `end` becomes
    // 79 and the whole letter goes.
    size_t end = kMaxBytes;
    while (end > 0 && (static_cast<unsigned char>(safe[end]) & 0xC0) == 0x80) --end; // not inside a letter
    safe.resize(end);
  }
  // An empty part still yields "_", so the stem keeps its fields even when the host name could not
  // be read.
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
  // getrandom may deliver fewer bytes than asked or be interrupted by a signal, so the loop goes
  // on from `got` until all five bytes are there. Any other error fills the whole array from the
  // clock and leaves the loop.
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
    // Takes the lowest five bits each time, so the first character comes from the last byte: 0x1B
    // gives index 27, which is '3'. The mask must match the alphabet's 32 characters.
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
  // Set after the hooks were copied in, so these three values hold whatever the caller passed.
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

// Only the file type bits of `mode` decide, so a full st_mode can be passed with its permissions:
// 040755 is reported as a folder.
std::string NotRegularReason(unsigned mode) {
  if (S_ISDIR(mode)) return "To je mapa, ne datoteka z rezultatom.";
  if (S_ISFIFO(mode)) return "To je cev (FIFO), ne datoteka z rezultatom.";
  if (S_ISSOCK(mode)) return "To je vtičnica, ne datoteka z rezultatom.";
  if (S_ISLNK(mode)) return "To je simbolna povezava, ne datoteka z rezultatom.";
  return "To ni navadna datoteka.";
}

ReadResult ReadResultFileAt(int folderFd, const char *name, std::string &buffer) {
  // Starts as a general failure, which stands for every problem that no branch below replaces with
  // a more exact message.
  ReadResult read{ParseFailure{"Datoteke ni mogoče prebrati."}, false, std::nullopt};
  const SmallFileRead file = ReadSmallFileAt(folderFd, name, static_cast<std::size_t>(kMaxResultFileBytes), buffer);
  read.opened = file.opened;
  read.info = file.status;
  if (!file.opened) {
    // A link is told apart by its own lstat; whatever else failed to open has no status to show.
    if (file.problem == SmallFileProblem::SymbolicLink && file.status)
      read.content = ParseFailure{NotRegularReason(file.status->st_mode)};
    return read;
  }
  switch (file.problem) {
  case SmallFileProblem::None: {
    // Room for the fast reader's padding after the bytes, so that it need
    // not copy them; once the buffer has grown, it stays.
    if (buffer.capacity() - buffer.size() < kFastReaderPadding) buffer.reserve(buffer.size() + kFastReaderPadding);
    const std::string_view bytes(buffer);
    // The emplace puts an empty QuizResult in place of the initial failure for the fast reader to
    // fill. When that reader returns false, the Qt parser's outcome replaces whatever was filled
    // in so far, be it a result or a failure.
    if (!ReadQuizResultFast(bytes, read.content.emplace<QuizResult>(), true))
      read.content = ParseQuizResultWithQt(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
    break;
  }
  case SmallFileProblem::NotRegular: read.content = ParseFailure{NotRegularReason(file.status->st_mode)}; break;
  case SmallFileProblem::TooLarge: read.content = ParseFailure{"Datoteka je prevelika, da bi bila rezultat."}; break;
  default: break;
  }
  return read;
}

std::variant<QuizResult, ParseFailure> ReadResultFile(const std::filesystem::path &path) {
  std::string buffer;
  return ReadResultFileAt(AT_FDCWD, path.c_str(), buffer).content;
}

} // namespace kalvero::results
