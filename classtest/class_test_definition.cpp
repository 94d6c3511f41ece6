// SPDX-License-Identifier: MIT
#include "class_test_definition.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <vector>

#include "descriptor.h"
#include "safe_files.h"
#include "small_file.h"

namespace kalvero {
namespace {

// Writes, signs, parses and judges the definitions of class tests. TestDefinitionBytes makes the
// plain JSON, which SignedEnvelopeBytes can wrap together with a signature. On the way back
// ReadTestDefinition fetches the bytes, ParseTestDefinition picks the reader for their version,
// and the rules on keys and ownership come last, so a definition that parses is not yet one that
// counts. Outcomes travel in a DefinitionReading, whose problem and detail
// DefinitionProblemMessage turns into Slovenian text.
constexpr std::string_view kFormat = "kalvero-test";

std::string JsonString(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    // Unsigned, because a UTF-8 byte such as 0xC4 can be negative as a plain char and would then
    // pass for a control character below 0x20.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// The shortest text that reads back as the same double, with a point
// whatever the locale.
std::string JsonNumber(double value) {
  char text[32];
  // to_chars writes no terminating zero, so the returned end gives the length. The shortest form
  // of a double takes at most 24 characters, which leaves room in 32.
  const auto end = std::to_chars(text, text + sizeof text, value).ptr;
  return {text, end};
}

DefinitionReading Refused(DefinitionProblem problem, std::string detail = {}) {
  DefinitionReading reading;
  reading.problem = problem;
  reading.detail = std::move(detail);
  return reading;
}

DefinitionReading Malformed(std::string detail) { return Refused(DefinitionProblem::Malformed, std::move(detail)); }

// The folder or the file could not be opened or read: errno, taken at once.
DefinitionReading Unreadable(int error) {
  DefinitionReading reading;
  reading.problem = DefinitionProblem::Unreadable;
  reading.error = {error, std::generic_category()};
  return reading;
}

// JSON numbers arrive as doubles, so 45 and 45.0 both give 45, while 45.5 and the string "45" give
// nothing. The bound of 1e9 keeps the cast inside the range of int; beyond that range it would be
// undefined.
std::optional<int> WholeNumber(const QJsonValue &value) {
  if (!value.isDouble()) return std::nullopt;
  const double number = value.toDouble();
  if (number != std::floor(number) || std::abs(number) > 1e9) return std::nullopt;
  return static_cast<int>(number);
}

// An absent field reads as undefined, so it gives nullopt just as a field of another type does.
std::optional<std::string> Base64Field(const QJsonObject &object, const char *name) {
  const QJsonValue value = object.value(QLatin1String(name));
  if (!value.isString()) return std::nullopt;
  return BytesOfBase64(value.toString().toStdString());
}

// Passes a missing field through as nullopt, so callers check once for absent, undecodable and
// wrongly sized values. The exact size is checked before the copy because the array has room for N
// bytes and no more.
template <std::size_t N>
std::optional<std::array<unsigned char, N>> FixedBytes(const std::optional<std::string> &text) {
  if (!text || text->size() != N) return std::nullopt;
  std::array<unsigned char, N> bytes{};
  std::copy(text->begin(), text->end(), bytes.begin());
  return bytes;
}

// Declared ahead because ParseSigned hands the inner definition on to it.
DefinitionReading ParseVersion1(const QJsonObject &object);

// The envelope of a signed definition: its signature verified, then the
// version-1 bytes inside it read.
DefinitionReading ParseSigned(const QJsonObject &object) {
  const std::optional<std::string> inner = Base64Field(object, "definition");
  const std::optional<PublicKey> key = FixedBytes<32>(Base64Field(object, "publicKey"));
  const std::optional<Signature> signature = FixedBytes<64>(Base64Field(object, "signature"));
  if (!inner || !key || !signature) return Refused(DefinitionProblem::BadSignature);
  // The signature is checked over the decoded bytes before they are parsed, so content that fails
  // it never reaches the JSON reader below, and the refusal carries no signedBy.
  if (!VerifyMessage(*inner, *key, *signature)) return Refused(DefinitionProblem::BadSignature);
  QJsonParseError parseError{};
  const QJsonDocument document =
      QJsonDocument::fromJson(QByteArray(inner->data(), static_cast<qsizetype>(inner->size())), &parseError);
  DefinitionReading reading;
  if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
    reading = Malformed("ni zapis JSON");
  } else if (const QJsonObject definition = document.object();
             definition.value("format").toString().toStdString() != kFormat ||
             WholeNumber(definition.value("formatVersion")) != kTestDefinitionVersion) {
    reading = Malformed("podpisan zapis ne drži preizkusa različice " + std::to_string(kTestDefinitionVersion));
  } else {
    reading = ParseVersion1(definition);
  }
  // Set even when the content turned out malformed, since the signature itself held.
  // ReadTestDefinition can then report a listed teacher's broken file as broken instead of as
  // unsigned.
  reading.signedBy = key;
  return reading;
}

// Filesystems that show every file as the mount's one owner, whoever wrote
// it: smbnetfs and other FUSE mounts (root, folders 0777), and the kernel's
// SMB clients (the uid= of the mount). On them a pupil's file looks like
// root's, so ownership proves nothing. NFS and local disks tell the real
// owners.
bool HidesOwners(int folderFd) {
  struct statfs system {};
  // A filesystem that cannot be identified counts as hiding owners, so doubt leads to refusal and
  // not to trusting an owner.
  if (::fstatfs(folderFd, &system) != 0) return true;
  // The CIFS and SMB2 numbers have the top bit of 32 set; where f_type is a signed 32-bit type
  // they would be negative without the cast.
  switch (static_cast<unsigned long>(system.f_type)) {
  case FUSE_SUPER_MAGIC:
  case SMB_SUPER_MAGIC:
  case CIFS_SUPER_MAGIC:
  case SMB2_SUPER_MAGIC: return true;
  default: return false;
  }
}

// The folder open as `status` is the one the system-wide settings name.
bool IsSystemFolder(const struct stat &status, const std::filesystem::path &systemFolder) {
  // With no system-wide folder set, no folder can match, and the owner rule accepts nothing.
  if (systemFolder.empty()) return false;
  struct stat system {};
  // Device and inode are compared instead of path text, so another spelling or a symbolic link to
  // the same folder matches, while a folder beneath it does not.
  return ::stat(systemFolder.c_str(), &system) == 0 && S_ISDIR(system.st_mode) && system.st_dev == status.st_dev &&
         system.st_ino == status.st_ino;
}

} // namespace

std::string TestDefinitionBytes(const ClassTest &definition) {
  std::string text = "{\n";
  text += "  \"format\": " + JsonString(kFormat) + ",\n";
  text += "  \"formatVersion\": " + std::to_string(kTestDefinitionVersion) + ",\n";
  text += "  \"code\": " + JsonString(definition.code.Text()) + ",\n";
  // Each optional entry brings its own trailing comma, which stays valid JSON because
  // unconditional entries follow. An entry left out is read back by ParseVersion1 as not set.
  if (definition.minutes) text += "  \"minutes\": " + std::to_string(*definition.minutes) + ",\n";
  if (definition.extraTime) {
    text += "  \"extraTime\": {\"group\": " + JsonString(definition.extraTime->group) +
            ", \"factor\": " + JsonNumber(definition.extraTime->factor) + "},\n";
  }
  const auto &limits = definition.gradeLimits.percent;
  text += "  \"gradeLimits\": [" + std::to_string(limits[0]) + ", " + std::to_string(limits[1]) + ", " +
          std::to_string(limits[2]) + ", " + std::to_string(limits[3]) + "],\n";
  text += "  \"created\": " + JsonString(definition.created) + ",\n";
  text += "  \"createdBy\": " + JsonString(definition.createdBy) + "\n";
  return text + "}\n";
}

// Signs exactly the bytes it is given and carries them as Base64, so checking the signature does
// not depend on spacing or field order surviving a JSON reader. It does not check that the bytes
// are a definition.
std::string SignedEnvelopeBytes(std::string_view definitionBytes, const SigningKey &key) {
  const Signature signature = SignMessage(definitionBytes, key);
  std::string text = "{\n";
  text += "  \"format\": " + JsonString(kFormat) + ",\n";
  text += "  \"formatVersion\": " + std::to_string(kSignedTestDefinitionVersion) + ",\n";
  text += "  \"definition\": " + JsonString(Base64Text(definitionBytes)) + ",\n";
  text += "  \"publicKey\": " + JsonString(PublicKeyText(key.publicKey)) + ",\n";
  text += "  \"signature\": " +
          JsonString(Base64Text({reinterpret_cast<const char *>(signature.data()), signature.size()})) + "\n";
  return text + "}\n";
}

std::string SignedTestDefinitionBytes(const ClassTest &definition, const SigningKey &key) {
  return SignedEnvelopeBytes(TestDefinitionBytes(definition), key);
}

// Judges the bytes alone. A reading without a problem means that the content is well formed and
// that a signature, if there is one, matches the key enclosed beside it; whether that key counts
// is decided in ReadTestDefinition.
DefinitionReading ParseTestDefinition(std::string_view bytes) {
  QJsonParseError parseError{};
  const QJsonDocument document =
      QJsonDocument::fromJson(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())), &parseError);
  if (parseError.error != QJsonParseError::NoError || !document.isObject()) return Malformed("ni zapis JSON");
  const QJsonObject object = document.object();
  if (object.value("format").toString().toStdString() != kFormat) return Malformed("ni zapis preizkusa");
  const std::optional<int> version = WholeNumber(object.value("formatVersion"));
  if (!version || *version < 1) return Malformed("manjka različica zapisa");
  // Tested before any other field is looked at, so a later layout is reported as newer and not as
  // malformed.
  if (*version > kSignedTestDefinitionVersion)
    return Refused(DefinitionProblem::NewerVersion, std::to_string(*version));
  if (*version == kSignedTestDefinitionVersion) return ParseSigned(object);
  return ParseVersion1(object);
}

namespace {

DefinitionReading ParseVersion1(const QJsonObject &object) {
  DefinitionReading reading;
  ClassTest &definition = reading.definition;
  if (!object.value("code").isString()) return Malformed("manjka koda");
  const std::string typedCode = object.value("code").toString().toStdString();
  const CodeReading code = ReadTestCode(typedCode);
  // The message is built here, while the text as typed is still at hand; the reading keeps only
  // the finished detail.
  if (code.problem != CodeProblem::None)
    return Refused(DefinitionProblem::BadCode, CodeProblemMessage(code, typedCode));
  definition.code = code.code;

  const QJsonValue minutes = object.value("minutes");
  // Null counts as absent, here and for the other optional fields. A value that is present but
  // wrong, such as "45" in quotes, refuses the whole file, so a slip cannot quietly produce a test
  // without its time limit.
  if (!minutes.isUndefined() && !minutes.isNull()) {
    const std::optional<int> value = WholeNumber(minutes);
    if (!value || !IsValidTestMinutes(*value)) {
      return Malformed("čas reševanja mora biti celo število minut od " + std::to_string(kMinTestMinutes) + " do " +
                       std::to_string(kMaxTestMinutes));
    }
    definition.minutes = value;
  }

  const QJsonValue extra = object.value("extraTime");
  if (!extra.isUndefined() && !extra.isNull()) {
    // For a value that is not an object this gives an empty one, so the lookups below are harmless
    // and the isObject test can wait for the common condition.
    const QJsonObject extraObject = extra.toObject();
    const std::string group = extraObject.value("group").toString().toStdString();
    const QJsonValue factor = extraObject.value("factor");
    if (!extra.isObject() || !IsValidGroupName(group) || !factor.isDouble() ||
        !IsValidExtraTimeFactor(factor.toDouble())) {
      return Malformed("dodatni čas potrebuje ime skupine in faktor, večji od 1 in največ 4");
    }
    definition.extraTime = ExtraTime{group, factor.toDouble()};
  }

  const QJsonValue limits = object.value("gradeLimits");
  if (!limits.isUndefined() && !limits.isNull()) {
    const QJsonArray array = limits.toArray();
    bool valid = limits.isArray() && array.size() == 4;
    for (qsizetype i = 0; valid && i < 4; ++i) {
      const std::optional<int> limit = WholeNumber(array.at(i));
      valid = limit.has_value();
      // Stored as they are read, so a bad third entry leaves two limits already changed. That does
      // no harm, because Malformed starts from a fresh reading and this one is dropped.
      if (valid) definition.gradeLimits.percent[static_cast<std::size_t>(i)] = *limit;
    }
    if (!valid || !AreValidGradeLimits(definition.gradeLimits)) {
      return Malformed("meje ocen morajo biti štiri naraščajoča cela števila od 0 do 100");
    }
  }

  definition.created = object.value("created").toString().toStdString();
  if (!IsIsoDateTimeWithZone(definition.created)) return Malformed("manjka čas, ko je bil preizkus narejen");
  // A value that is not a string reads as empty here, so the check below refuses it like a missing
  // one.
  definition.createdBy = object.value("createdBy").toString().toStdString();
  if (definition.createdBy.empty()) return Malformed("manjka uporabnik, ki je preizkus naredil");
  return reading;
}

} // namespace

// The order of the checks is the rule itself. A signature that does not match refuses, a listed
// key accepts whatever the folder, and any listed key at all shuts out everything else; only
// without listed keys do folder, owner and mode decide. An early return skips all later checks, so
// a new one must be placed with that in mind.
DefinitionReading ReadTestDefinition(const std::filesystem::path &folder, const DefinitionTrust &trust) {
  // O_PATH: pupils may search the results folder but not list or read it.
  const Descriptor folderFd(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  struct stat folderStatus {};
  // A folder that is not there (a share not mounted yet) holds no test: an
  // ordinary quiz, with nothing to tell; its result file says the rest.
  if (folderFd.get() < 0 || ::fstat(folderFd.get(), &folderStatus) != 0) return Refused(DefinitionProblem::Missing);
  std::string bytes;
  // Read through the open descriptor, so the file belongs to the very folder whose status was
  // taken above, even if the path is made to point elsewhere in between.
  const SmallFileRead read =
      ReadSmallFileAt(folderFd.get(), std::string(kTestDefinitionFileName).c_str(), kTestDefinitionMaxBytes, bytes);
  switch (read.problem) {
  case SmallFileProblem::Missing: return Refused(DefinitionProblem::Missing);
  case SmallFileProblem::SymbolicLink: return Refused(DefinitionProblem::SymbolicLink);
  case SmallFileProblem::NotRegular: return Refused(DefinitionProblem::NotRegularFile);
  case SmallFileProblem::Unreadable: return Unreadable(read.error.value());
  // TooLarge goes on like None, because its writer is still to be judged. Both cases need the
  // file's status, which is dereferenced below without a check.
  case SmallFileProblem::None:
  case SmallFileProblem::TooLarge: break;
  }
  const struct stat &status = *read.status;
  // On such a share the owner shown is the mount's, not the writer: not named.
  const bool hidesOwners = HidesOwners(folderFd.get());
  // Finishes accepted readings as well as refused ones: each gets the file's owner id, but the
  // account name and the warning about the keys are added only where there is a problem to
  // explain.
  const auto refused = [&](DefinitionReading reading) {
    reading.fileOwner = status.st_uid;
    if (reading.problem != DefinitionProblem::None) {
      if (!hidesOwners) reading.owner = AccountName(status.st_uid);
      reading.keysWarning = trust.keys.warning;
    }
    return reading;
  };
  const DefinitionReading parsed =
      read.problem == SmallFileProblem::TooLarge ? Refused(DefinitionProblem::TooLarge) : ParseTestDefinition(bytes);
  // Returned before the owner rules, so lying in the system folder and belonging to root do not
  // rescue a file whose signature fails.
  if (parsed.problem == DefinitionProblem::BadSignature) return refused(parsed);
  // A listed teacher's signature is the proof, wherever the file lies.
  if (parsed.signedBy && trust.keys.Lists(*parsed.signedBy)) return refused(parsed);
  // Once a key is listed, ownership no longer counts. Bytes without a verified signature end as
  // NotSigned here, even if they were also too large or malformed.
  if (!trust.keys.keys.empty()) {
    return refused(parsed.signedBy ? Refused(DefinitionProblem::UnlistedKey, PublicKeyText(*parsed.signedBy))
                                   : Refused(DefinitionProblem::NotSigned));
  }
  // No keys listed: the owner rule, where the owner means something. Any
  // pupil can name a folder of their own in their settings or on the
  // command line, so only the admin's folder counts, not one under it.
  if (!IsSystemFolder(folderStatus, trust.systemResultsFolder))
    return refused(Refused(DefinitionProblem::NotSystemFolder));
  // Has to come before the owners are compared: on such a mount the file and its folder can show
  // the same owner, and the comparison would pass for anyone's file.
  if (hidesOwners) return refused(Refused(DefinitionProblem::OwnersHidden));
  // Who wrote it counts before how large it is and what it says.
  if (status.st_uid != folderStatus.st_uid && status.st_uid != 0) {
    // With a folder owned by uid 1000, files of 1000 and of root (0) go on, and one of 1005 is
    // refused here with its account named.
    return refused(Refused(DefinitionProblem::UntrustedOwner, AccountName(status.st_uid)));
  }
  // The right owner is not enough if others could have changed the content since: 0644 passes,
  // 0664 and 0646 do not.
  if ((status.st_mode & (S_IWGRP | S_IWOTH)) != 0) return refused(Refused(DefinitionProblem::WritableByOthers));
  // May still carry Malformed, TooLarge or another parsing problem. With no keys listed, a file
  // signed with any key is accepted here by its owner, and signedBy stays set.
  return refused(parsed);
}

namespace {

// Whose file it is: a pupil who planted one is named.
std::string OwnerText(const DefinitionReading &reading) {
  // The owner is empty where ReadTestDefinition withheld it because the share hides owners; the
  // sentence then runs on without the bracket.
  return reading.owner.empty() ? std::string() : " (zapisal jo je uporabnik " + VisibleText(reading.owner, 64) + ")";
}

// The leading space joins the warning to the sentence already finished before it.
std::string KeysText(const DefinitionReading &reading) {
  return reading.keysWarning.empty() ? std::string() : " " + reading.keysWarning;
}

} // namespace

std::string DefinitionProblemMessage(const DefinitionReading &reading, const std::filesystem::path &file) {
  const std::string name = VisibleText(file.string(), 200);
  // What detail holds depends on the problem: an account name, a key, a version number or a piece
  // of a sentence. Account names and keys are therefore passed through VisibleText in their own
  // cases.
  switch (reading.problem) {
  case DefinitionProblem::None:
  case DefinitionProblem::Missing: return {};
  case DefinitionProblem::Unreadable:
    return "Datoteke preizkusa " + name + " ni mogoče prebrati: " + reading.error.message() + ".";
  case DefinitionProblem::SymbolicLink:
    return "Datoteka preizkusa " + name +
           " je simbolna povezava, zato je kviz ne upošteva: velja le navadna datoteka, ki jo zapiše učitelj.";
  case DefinitionProblem::NotRegularFile:
    return name + " ni navadna datoteka, zato je kviz ne upošteva: velja le navadna datoteka, ki jo zapiše učitelj.";
  case DefinitionProblem::TooLarge:
    return "Datoteka preizkusa " + name + " je prevelika za preizkus, zato je kviz ne upošteva.";
  case DefinitionProblem::UntrustedOwner:
    return "Datoteko preizkusa " + name + " je zapisal uporabnik " + VisibleText(reading.detail, 64) +
           ", ki ni lastnik mape z rezultati, zato je kviz ne upošteva.";
  case DefinitionProblem::WritableByOthers:
    return "Datoteko preizkusa " + name + " lahko spreminjajo tudi drugi uporabniki, zato je kviz ne upošteva.";
  case DefinitionProblem::Malformed: return "Datoteka preizkusa " + name + " je pokvarjena: " + reading.detail + ".";
  case DefinitionProblem::NewerVersion:
    return "Datoteko preizkusa " + name + " je zapisala novejša različica programa (zapis različice " + reading.detail +
           "); ta Kalvero pozna le različici " + std::to_string(kTestDefinitionVersion) + " in " +
           std::to_string(kSignedTestDefinitionVersion) + ".";
  // CodeProblemMessage supplied the whole wording, so nothing is added after it, unlike Malformed,
  // whose fragment gets its full stop here.
  case DefinitionProblem::BadCode: return "V datoteki preizkusa " + name + ": " + reading.detail;
  case DefinitionProblem::BadSignature:
    return "Podpis datoteke preizkusa " + name + " se ne ujema z njeno vsebino" + OwnerText(reading) +
           ", zato je kviz ne upošteva." + KeysText(reading);
  case DefinitionProblem::UnlistedKey:
    return "Datoteka preizkusa " + name + " je podpisana s ključem " + VisibleText(reading.detail, 64) +
           ", ki ga skrbnik ni navedel med ključi učiteljev" + OwnerText(reading) + ", zato je kviz ne upošteva." +
           KeysText(reading);
  case DefinitionProblem::NotSigned:
    return "Datoteka preizkusa " + name + " ni podpisana s ključem učitelja, ki ga je navedel skrbnik" +
           OwnerText(reading) + ", zato je kviz ne upošteva." + KeysText(reading);
  case DefinitionProblem::NotSystemFolder:
    return "Datoteka preizkusa " + name +
           " ni podpisana s ključem učitelja in ni v mapi z rezultati iz sistemskih nastavitev" + OwnerText(reading) +
           ", zato je kviz ne upošteva." + KeysText(reading);
  case DefinitionProblem::OwnersHidden:
    return "Datoteka preizkusa " + name +
           " je na omrežni mapi, ki vse datoteke kaže kot last istega uporabnika, zato se ne ve, kdo jo je zapisal; "
           "brez podpisa učitelja je kviz ne upošteva." +
           KeysText(reading);
  }
  // Reached only by a value outside the cases above. The switch has no default, so a compiler can
  // warn when a new problem has no text.
  return {};
}

StepError PublishTestFile(const std::filesystem::path &path, std::string_view bytes, mode_t mode) {
  // Created with no more than `mode` and set to exactly `mode` before the
  // first byte, whatever the umask.
  PublishOptions options;
  options.mode = mode;
  return PublishNewFile(path, bytes, options).error;
}

// A null key writes the plain definition, any other the signed envelope. The mode must stay
// without write permission for group and others, or ReadTestDefinition would refuse the file
// wherever ownership decides. The definition's values are not checked here; one out of range would
// be written and then refused on reading.
StepError WriteTestDefinition(const std::filesystem::path &folder, const ClassTest &definition, const SigningKey *key) {
  // Every pupil's quiz reads it; only its owner may change it.
  return PublishTestFile(folder / kTestDefinitionFileName,
                         key ? SignedTestDefinitionBytes(definition, *key) : TestDefinitionBytes(definition), 0644);
}

} // namespace kalvero
