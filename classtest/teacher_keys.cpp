// SPDX-License-Identifier: MIT
#include "teacher_keys.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sodium.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "descriptor.h"
#include "safe_files.h"
#include "small_file.h"
#include "visible_text.h"

namespace kalvero {
namespace {

// Every function here that calls libsodium directly runs this first or is reached through one that
// did. sodium_init returns 1 when the library is already set up, so only a negative result is a
// failure.
void StartSodium() {
  // Safe to call again and from several threads; it fails only without a
  // source of randomness, where no key could be made anyway.
  if (::sodium_init() < 0) std::abort();
}

// Asked of both the key list and its folder: mode 0644 owned by root passes, 0664 or another owner
// does not.
bool RootsAlone(const struct stat &status) { return status.st_uid == 0 && (status.st_mode & (S_IWGRP | S_IWOTH)) == 0; }

std::string Quoted(const std::filesystem::path &path) { return VisibleText(path.string(), 200); }

// Each missing folder on the way made for its owner alone.
std::error_code MakeFolders(const std::filesystem::path &folder) {
  // The path grows one part at a time: for /home/ana it tries "/", "/home" and "/home/ana".
  // Folders that exist answer EEXIST and keep the mode they have.
  std::filesystem::path path;
  for (const auto &part : folder) {
    path /= part;
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return {errno, std::generic_category()};
  }
  // EEXIST is also the answer when a plain file has the name, so the end result is checked to be a
  // folder.
  struct stat status {};
  if (::stat(folder.c_str(), &status) != 0) return {errno, std::generic_category()};
  if (!S_ISDIR(status.st_mode)) return std::make_error_code(std::errc::not_a_directory);
  return {};
}

// The file must be exactly one line ended by a new line: 44 base64 characters for the 32-byte
// seed, 45 bytes in all. A missing new line or anything after it means it is no key.
std::optional<SigningKey> KeyOfFile(std::string_view bytes) {
  const std::size_t end = bytes.find('\n');
  if (end == std::string_view::npos || end + 1 != bytes.size()) return std::nullopt;
  const std::optional<std::string> seed = BytesOfBase64(bytes.substr(0, end));
  if (!seed || seed->size() != 32) return std::nullopt;
  std::array<unsigned char, 32> raw{};
  std::copy(seed->begin(), seed->end(), raw.begin());
  SigningKey key = SigningKeyFromSeed(raw);
  ::sodium_memzero(raw.data(), raw.size());
  return key;
}

} // namespace

std::string Base64Text(std::string_view bytes) {
  StartSodium();
  // The encoded length counts a terminating zero: 32 bytes need 45 characters here, and 44 remain
  // after the resize.
  std::string text(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  ::sodium_bin2base64(text.data(), text.size(), reinterpret_cast<const unsigned char *>(bytes.data()), bytes.size(),
                      sodium_base64_VARIANT_ORIGINAL);
  text.resize(text.size() - 1); // its terminating zero
  return text;
}

std::optional<std::string> BytesOfBase64(std::string_view text) {
  StartSodium();
  // Room for the largest result, with 3 spare bytes for a length that is not a multiple of 4: 44
  // characters give 36 bytes of room for the 32 needed.
  std::string bytes(text.size() / 4 * 3 + 3, '\0');
  std::size_t length = 0;
  const char *end = nullptr;
  // Given an end pointer, libsodium stops at the first character it cannot use and still reports
  // success, so trailing text shows only in the comparison of end with the end of the text.
  if (::sodium_base642bin(reinterpret_cast<unsigned char *>(bytes.data()), bytes.size(), text.data(), text.size(),
                          nullptr, &length, &end, sodium_base64_VARIANT_ORIGINAL) != 0 ||
      end != text.data() + text.size())
    return std::nullopt;
  bytes.resize(length);
  // Only the one text that writes these bytes: a key has one spelling.
  if (Base64Text(bytes) != text) return std::nullopt;
  return bytes;
}

std::string PublicKeyText(const PublicKey &key) {
  return Base64Text({reinterpret_cast<const char *>(key.data()), key.size()});
}

// Checks the spelling and the length only; whether the key fits a signature is for VerifyMessage
// to tell.
std::optional<PublicKey> ReadPublicKeyText(std::string_view text) {
  const std::optional<std::string> bytes = BytesOfBase64(text);
  if (!bytes || bytes->size() != PublicKey{}.size()) return std::nullopt;
  PublicKey key{};
  std::copy(bytes->begin(), bytes->end(), key.begin());
  return key;
}

// The same seed gives the same pair every time, which is why the key file needs to hold only the
// seed.
SigningKey SigningKeyFromSeed(const std::array<unsigned char, 32> &seed) {
  StartSodium();
  SigningKey key;
  ::crypto_sign_seed_keypair(key.publicKey.data(), key.secret.data(), seed.data());
  return key;
}

// The context goes in front of the message, so a signature made over the bare bytes does not
// verify here. VerifyMessage must build exactly the same bytes; a change to one without the other
// makes every signature fail.
Signature SignMessage(std::string_view message, const SigningKey &key) {
  StartSodium();
  std::string signed_(kSignatureContext);
  signed_ += message;
  Signature signature{};
  ::crypto_sign_detached(signature.data(), nullptr, reinterpret_cast<const unsigned char *>(signed_.data()),
                         signed_.size(), key.secret.data());
  return signature;
}

bool VerifyMessage(std::string_view message, const PublicKey &key, const Signature &signature) {
  StartSodium();
  std::string signed_(kSignatureContext);
  signed_ += message;
  return ::crypto_sign_verify_detached(signature.data(), reinterpret_cast<const unsigned char *>(signed_.data()),
                                       signed_.size(), key.data()) == 0;
}

// Reads the teacher's key, or makes one when the file is missing. The outcome is one of three: a
// key (with made set when it is new), broken for a file that is there but is not a usable key, or
// error for a failure of the system.
TeacherKey TeacherSigningKey(const std::filesystem::path &folder) {
  StartSodium();
  TeacherKey teacher;
  teacher.file = folder / kTeacherKeyFileName;
  // A relative folder would depend on where the program was started, so it is refused before
  // anything is read or made.
  if (folder.empty() || !folder.is_absolute()) {
    teacher.error = std::make_error_code(std::errc::no_such_file_or_directory);
    return teacher;
  }
  // Two tries: a key another of the teacher's programs made meanwhile is read.
  for (int attempt = 0; attempt < 2; ++attempt) {
    std::string bytes;
    const SmallFileRead read = ReadSmallFileAt(AT_FDCWD, teacher.file.c_str(), 1024, bytes);
    if (read) {
      const std::optional<SigningKey> key = KeyOfFile(bytes);
      ::sodium_memzero(bytes.data(), bytes.size());
      // A file that holds no key is reported and left as it is; no new key is written over it.
      if (!key) {
        teacher.broken = true;
        return teacher;
      }
      teacher.key = *key;
      return teacher;
    }
    if (read.problem != SmallFileProblem::Missing) {
      // Only Unreadable carries a system error; a link, a file of another kind or one too large
      // counts as broken, without an error.
      teacher.broken = read.problem != SmallFileProblem::Unreadable;
      teacher.error = read.problem == SmallFileProblem::Unreadable ? read.error : std::error_code{};
      return teacher;
    }
    if (const std::error_code made = MakeFolders(folder)) {
      teacher.error = made;
      return teacher;
    }
    std::array<unsigned char, 32> seed{};
    ::randombytes_buf(seed.data(), seed.size());
    std::string text = Base64Text({reinterpret_cast<const char *>(seed.data()), seed.size()}) + "\n";
    PublishOptions options;
    options.mode = 0600;
    const StepError written = PublishNewFile(teacher.file, text, options).error;
    ::sodium_memzero(text.data(), text.size());
    if (!written) {
      teacher.key = SigningKeyFromSeed(seed);
      teacher.made = true;
      ::sodium_memzero(seed.data(), seed.size());
      return teacher;
    }
    ::sodium_memzero(seed.data(), seed.size());
    // When another program published its key between the read and the write, file_exists leads to
    // the second round, which reads that key; this round's seed is dropped.
    if (written.code != std::errc::file_exists) {
      teacher.error = written.code;
      return teacher;
    }
  }
  // Reached only when both rounds found the file missing and then could not publish because the
  // name existed.
  teacher.error = std::make_error_code(std::errc::file_exists);
  return teacher;
}

bool TrustedKeys::Lists(const PublicKey &key) const { return std::find(keys.begin(), keys.end(), key) != keys.end(); }

// A missing folder or file gives an empty list without a warning. A list that cannot be relied on
// as a whole gives no keys and a warning; single bad lines cost only themselves.
TrustedKeys ReadTrustedKeys(const std::filesystem::path &file) {
  TrustedKeys trusted;
  const std::string shown = Quoted(file);
  const std::string ignored = "Seznam ključev učiteljev " + shown;
  // The file is later opened relative to this descriptor, so the folder whose owner and mode were
  // checked is the one read from, even if the path is changed meanwhile.
  const Descriptor folderFd(::open(file.parent_path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  struct stat folderStatus {};
  if (folderFd.get() < 0 || ::fstat(folderFd.get(), &folderStatus) != 0) {
    if (errno != ENOENT)
      trusted.warning = ignored + " ni mogoče prebrati: " + std::generic_category().message(errno) + ", zato ne velja.";
    return trusted;
  }
  // Whoever may write the folder could put another file under the list's name, so checking the
  // file alone would not do.
  if (!RootsAlone(folderStatus)) {
    trusted.warning = ignored + " je v mapi, ki ni le skrbnikova (root), zato ne velja.";
    return trusted;
  }
  std::string bytes;
  const SmallFileRead read = ReadSmallFileAt(folderFd.get(), file.filename().c_str(), kTrustedKeysMaxBytes, bytes);
  switch (read.problem) {
  case SmallFileProblem::None: break;
  case SmallFileProblem::Missing: return trusted;
  case SmallFileProblem::SymbolicLink:
  case SmallFileProblem::NotRegular: trusted.warning = ignored + " ni navadna datoteka, zato ne velja."; return trusted;
  case SmallFileProblem::TooLarge: trusted.warning = ignored + " je prevelik, zato ne velja."; return trusted;
  case SmallFileProblem::Unreadable:
    trusted.warning = ignored + " ni mogoče prebrati: " + read.error.message() + ", zato ne velja.";
    return trusted;
  }
  if (!RootsAlone(*read.status)) {
    trusted.warning = ignored + " ni le skrbnikov (root ga mora imeti in le on sme pisati vanj), zato ne velja.";
    return trusted;
  }
  std::string badLines;
  std::size_t lineNumber = 0;
  for (std::size_t start = 0; start < bytes.size();) {
    std::size_t end = bytes.find('\n', start);
    // A last line without a new line still counts; start then passes the size and the loop ends.
    if (end == std::string::npos) end = bytes.size();
    std::string_view line(bytes.data() + start, end - start);
    start = end + 1;
    // Counted before blank lines and # comments are skipped, so the numbers in the warning match
    // those an editor shows.
    ++lineNumber;
    const std::size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string_view::npos || line[first] == '#') continue;
    line.remove_prefix(first);
    // The key ends at the first blank, so a note may follow it on the line; a carriage return
    // counts as a blank too.
    line = line.substr(0, line.find_first_of(" \t\r"));
    if (const std::optional<PublicKey> key = ReadPublicKeyText(line)) {
      trusted.keys.push_back(*key);
    } else {
      badLines += (badLines.empty() ? "" : ", ") + std::to_string(lineNumber);
    }
  }
  if (!badLines.empty())
    trusted.warning = "V seznamu ključev učiteljev " + shown +
                      (badLines.find(',') == std::string::npos ? " vrstice " : " vrstic ") + badLines +
                      " ni mogoče prebrati kot ključ.";
  return trusted;
}

} // namespace kalvero
