// SPDX-License-Identifier: MIT
#pragma once

// The teachers' keys: a definition signed with a teacher's Ed25519 key
// (libsodium) is trusted by every quiz whose admin listed that key,
// wherever the file lies, so a pupil who writes a definition of their own
// cannot pass it off as the teacher's.
//
// The secret key is made on first use by kalvero-razred and kept in the
// teacher's own data folder, as the file kTeacherKeyFileName: its 32-byte
// seed in base64 and a new line, mode 0600 from its creation on. A public
// key is written as 44 characters of base64 (the standard alphabet, with
// its padding), as kalvero-razred --teacher-key prints it.
//
// The admin lists the keys the quiz trusts in kTrustedKeysFile: one key a
// line, blank lines and lines starting with # passed over, anything after
// the key and a blank (the teacher's name, say) ignored. The file and its
// folder must be root's and writable by root alone, else the list is
// ignored with a warning. The path is fixed when the program is built: no
// setting or variable of the pupil's can move it.
//
// POSIX and libsodium; failures come back as values.

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace kalvero {

inline constexpr char kTrustedKeysFile[] = "/etc/xdg/Kalvero/kljuci-uciteljev";
inline constexpr std::string_view kTeacherKeyFileName = "skrivni-kljuc-preizkusov";
// A list of a few hundred keys is far below this.
inline constexpr std::size_t kTrustedKeysMaxBytes = 64 * 1024;

using PublicKey = std::array<unsigned char, 32>;
using Signature = std::array<unsigned char, 64>;

struct SigningKey {
  std::array<unsigned char, 64> secret{}; // libsodium's form: the seed, then the public key
  PublicKey publicKey{};
};

// Standard base64 with padding, and back; nothing for anything but the
// exact text of the given number of bytes.
std::string Base64Text(std::string_view bytes);
std::optional<std::string> BytesOfBase64(std::string_view text);

std::string PublicKeyText(const PublicKey &key);
std::optional<PublicKey> ReadPublicKeyText(std::string_view text);

// The key a 32-byte seed makes, always the same for the same seed.
SigningKey SigningKeyFromSeed(const std::array<unsigned char, 32> &seed);

// The detached signature over kSignatureContext followed by `message`.
inline constexpr std::string_view kSignatureContext = "kalvero-test 2\n";
Signature SignMessage(std::string_view message, const SigningKey &key);
bool VerifyMessage(std::string_view message, const PublicKey &key, const Signature &signature);

// The teacher's key in `folder`, made there (with the folders to it, each
// new one mode 0700) when it is missing, through the one publisher: never
// over a file, mode 0600 before its first byte. `error` is set when it can
// be neither read nor made; `broken` when the file is there but holds no key.
struct TeacherKey {
  SigningKey key;
  std::filesystem::path file;
  std::error_code error;
  bool broken = false;
  bool made = false; // made by this call

  explicit operator bool() const { return !error && !broken; }
};
TeacherKey TeacherSigningKey(const std::filesystem::path &folder);

// The admin's list of keys.
struct TrustedKeys {
  std::vector<PublicKey> keys;
  // Slovenian, for the pupil's message when a definition is refused: the
  // list was ignored, or some of its lines were. Empty when all is well.
  std::string warning;

  bool Lists(const PublicKey &key) const;
};

// The list in `file`; a missing file or folder lists none and says nothing.
// The quiz reads kTrustedKeysFile; the tests hand in a file of their own.
TrustedKeys ReadTrustedKeys(const std::filesystem::path &file);

} // namespace kalvero
