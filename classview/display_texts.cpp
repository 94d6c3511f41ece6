// SPDX-License-Identifier: MIT
#include "display_texts.h"

#include <QChar>
#include <QStringList>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <optional>
#include <vector>

#include "account_name.h"
#include "file_names.h"
#include "visible_text.h"

namespace kalvero::classview {
namespace {

// Walks UTF-8 text: `character` gets each code point, `badByte` each byte
// that starts no valid sequence.
template <typename Character, typename BadByte>
void WalkUtf8(const std::string &bytes, Character character, BadByte badByte) {
  const std::string_view text(bytes);
  for (size_t i = 0; i < text.size();) {
    const Utf8Character read = ReadUtf8Character(text.substr(i));
    if (read.valid)
      character(read.code);
    else
      badByte(static_cast<unsigned char>(text[i]));
    // Moves on after good and bad sequences alike, so the reader must report a length of at least
    // 1 for both or the walk would never end.
    i += read.length;
  }
}

// One code point, without a QString of its own for each.
void AppendCode(QString &to, char32_t code) {
  // QString holds UTF-16, so a code point above U+FFFF takes two units, the high one first:
  // U+1F600 is appended as D83D DE00.
  if (QChar::requiresSurrogates(code)) {
    to += QChar(QChar::highSurrogate(code));
    to += QChar(QChar::lowSurrogate(code));
  } else {
    to += QChar(static_cast<char16_t>(code));
  }
}

// Printable ASCII, as nearly every name and file name is, needs no walk.
bool IsPlainAscii(const std::string &bytes) {
  // Where char is signed, bytes from 0x80 up are negative and fail the first test; where it is
  // unsigned they fail the second. Empty text counts as plain.
  return std::all_of(bytes.begin(), bytes.end(), [](char byte) { return byte >= 0x20 && byte < 0x7F; });
}

QString HexEscape(unsigned value, int digits, char kind) {
  // The digits are lower case and `digits` is only the least width: a newline gives \x0a, while a
  // code point above FFFF simply runs longer than four digits.
  return QStringLiteral("\\%1%2").arg(QLatin1Char(kind)).arg(value, digits, 16, QLatin1Char('0'));
}

// /proc/sys/fs/overflowuid: the owner a share or a namespace shows for one it cannot map.
unsigned OverflowOwnerId() {
  static const unsigned id = [] {
    // This value stays when the file cannot be opened, since the extraction then does nothing.
    unsigned value = 65534;
    std::ifstream("/proc/sys/fs/overflowuid") >> value;
    return value;
  }();
  return id;
}

} // namespace

QString AccountName(unsigned ownerId) {
  // The second test catches the id with all bits set, which system calls use for "no owner". An id
  // that passes both but has no login is shown as its number.
  if (ownerId == OverflowOwnerId() || ownerId == static_cast<unsigned>(-1)) return QStringLiteral("?");
  const std::optional<std::string> login = LoginName(ownerId);
  return login ? VisibleText(*login) : QString::number(ownerId);
}

QString VisibleText(const std::string &utf8) {
  if (IsPlainAscii(utf8)) return QString::fromLatin1(utf8.data(), static_cast<qsizetype>(utf8.size()));
  // The qualified name matters: without it the lookup would stop at this function instead of the
  // one in the outer namespace.
  return QString::fromStdString(kalvero::VisibleText(utf8));
}

QString EscapedFileName(const std::string &bytes) {
  // A backslash leaves the quick path too, because it has to be doubled below.
  if (IsPlainAscii(bytes) && bytes.find('\\') == std::string::npos)
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
  QString shown;
  shown.reserve(static_cast<qsizetype>(bytes.size()));
  WalkUtf8(
      bytes,
      [&shown](char32_t code) {
        // Doubling keeps names apart: one holding a real newline shows \x0a, one holding those
        // four characters typed out shows \\x0a.
        if (code == U'\\') {
          shown += QStringLiteral("\\\\");
        } else if (code < 0x80 && IsHiddenCharacter(code)) {
          shown += HexEscape(code, 2, 'x');
        } else if (IsHiddenCharacter(code)) {
          shown += HexEscape(code, 4, 'u');
        } else {
          AppendCode(shown, code);
        }
      },
      [&shown](unsigned byte) { shown += HexEscape(byte, 2, 'x'); });
  return shown;
}

QString FileNamePartOf(const QString &shownName) {
  constexpr qsizetype kMaxNameBytesInFileName = 200;
  QString name;
  qsizetype bytes = 0;
  // Going by code points rather than UTF-16 units keeps the cut from splitting a surrogate pair.
  for (const char32_t code : shownName.toUcs4()) {
    const QString character = RefusedInFileNames(code) ? QStringLiteral("_") : QString::fromUcs4(&code, 1);
    bytes += character.toUtf8().size();
    // Tested before the character is added: with 199 bytes taken, a two-byte "č" would make 201,
    // so the name ends at 199.
    if (bytes > kMaxNameBytesInFileName) break;
    name += character;
  }
  // Trimming comes after the cut, which may leave a space at the end, and before the dot test,
  // since " .a" becomes ".a" and only then shows its leading dot. The empty test is last, for a
  // name of nothing but spaces.
  name = name.trimmed();
  if (name.startsWith(QLatin1Char('.'))) name[0] = QLatin1Char('_');
  if (name.isEmpty()) name = QStringLiteral("ucenec");
  return name;
}

QString CountText(int count, const char *one, const char *two, const char *few, const char *many) {
  // The last two digits choose the form: 101 takes `one` and 102 `two`, but 11, 12 and 0 take
  // `many`.
  const int last = count % 100;
  const char *form = last == 1 ? one : last == 2 ? two : (last == 3 || last == 4) ? few : many;
  return QString::number(count) + QLatin1Char(' ') + QString::fromUtf8(form);
}

QString DateTimeText(const QDateTime &when) {
  return when.isValid() ? when.toString(QStringLiteral("d. M. yyyy hh:mm:ss")) : QString();
}

QString NumberText(double value, int decimals, const QLocale &locale) {
  QLocale plain = locale;
  // Set on a copy, so the caller's locale keeps its grouping. Without this, 1234.5 could print
  // with a separator between the thousands.
  plain.setNumberOptions(QLocale::OmitGroupSeparator);
  return plain.toString(value, 'f', decimals);
}

QString PointsText(const ClassRow &row, const QLocale &locale) {
  return NumberText(row.result().totals.points, 1, locale);
}

QString PercentText(const ClassRow &row, const QLocale &locale) {
  return NumberText(row.result().totals.percent, 2, locale) + QStringLiteral(" %");
}

QString AttemptText(const ClassRow &row) {
  return row.attempts > 1 && row.attempt > 0 ? QStringLiteral("%1 od %2").arg(row.attempt).arg(row.attempts)
                                             : QString();
}

bool HasTest(const ClassRow &row) { return row.result().test.has_value(); }

bool AnyHasTest(const std::vector<ClassRow> &rows) { return std::any_of(rows.begin(), rows.end(), HasTest); }

QString TestCodeText(const ClassRow &row) { return HasTest(row) ? VisibleText(row.result().test->code) : QString(); }

namespace {

// "20 min", or "37 min 30 s" for a limit of part minutes.

bool HasLimit(const ClassRow &row) { return HasTest(row) && row.result().test->limitSeconds > 0; }

} // namespace

QString MinutesText(std::int64_t seconds) {
  // 2250 seconds give 37 whole minutes and a remainder of 30, so "37 min 30 s"; 1200 give just "20
  // min".
  const QString minutes = QStringLiteral("%1 min").arg(seconds / 60);
  return seconds % 60 == 0 ? minutes : minutes + QStringLiteral(" %1 s").arg(seconds % 60);
}

QString HandedInByLimitText(const ClassRow &row) {
  if (!HasLimit(row)) return {};
  return row.result().test->handedInByLimit ? QStringLiteral("da") : QStringLiteral("ne");
}

QString ExtraTimeText(const ClassRow &row) {
  if (!HasLimit(row)) return {};
  // HasLimit has already established that the optional holds a test.
  const results::TestRecord &test = *row.result().test;
  if (!test.extraTimeGranted) return QStringLiteral("ne");
  QString text = QStringLiteral("da, ") + MinutesText(test.limitSeconds);
  // Widened before multiplying, so the product is computed in 64 bits. A limit of 1800 seconds
  // with 20 minutes set gives "da, 30 min namesto 20 min"; without set minutes the text ends after
  // the limit.
  if (test.minutes > 0) text += QStringLiteral(" namesto ") + MinutesText(std::int64_t{test.minutes} * 60);
  return text;
}

QString NoteText(const ClassRow &row) {
  QStringList notes;
  if (!row.mismatch.isEmpty()) notes << QStringLiteral("ne ujema se: ") + row.mismatch;
  if (!row.testNote.isEmpty()) notes << row.testNote + QStringLiteral(" (ni v štetju)");
  if (row.secondRun) notes << QStringLiteral("drugo reševanje");
  if (row.finishes > 1) notes << QStringLiteral("zaključeno %1-krat").arg(row.finishes);
  // One ending serves the four account and run marks below: accepting the row changes how they
  // read but does not remove them.
  const QString held = row.accepted ? QStringLiteral(" (sprejeto)") : QStringLiteral(" (ni v štetju)");
  if (row.otherAccount) notes << QStringLiteral("drug račun kot pri prejšnjih rezultatih tega imena") + held;
  if (row.otherStarter) notes << QStringLiteral("drug račun kot ob začetku preizkusa s tem imenom") + held;
  if (row.sharedRun) notes << QStringLiteral("ista oznaka reševanja tudi pod drugim imenom ali računom") + held;
  if (row.oneAccountTwoNames) notes << QStringLiteral("isti račun tudi pod drugim imenom") + held;
  const QString typed = QString::fromStdString(row.result().name);
  // The two differ when a character was replaced by "?". A question mark the pupil typed is the
  // same in both and adds no note.
  if (VisibleText(row.result().name) != typed) notes << QStringLiteral("ime vsebuje nevidne znake");
  return notes.join(QStringLiteral("; "));
}
QString CommonMistakeText(const ClassRow &row) {
  const std::optional<PartMistake> most = MostCommonMistake(row.mistakes);
  return most ? QString::fromStdString(MistakeText(*most)) : QStringLiteral("—");
}

int CommonMistakeOrder(const ClassRow &row) {
  // Adding 128 puts the places at 1 to 255, so one kind's numbers never reach the next: kind 2
  // ends at 767 and kind 3 starts at 769. The -1 for no mistake sorts before them.
  const std::optional<PartMistake> most = MostCommonMistake(row.mistakes);
  // Places run from -127 to 127 within their kind.
  return most ? static_cast<int>(most->kind) * 256 + most->places + 128 : -1;
}

} // namespace kalvero::classview
