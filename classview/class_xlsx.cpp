// SPDX-License-Identifier: MIT
#include "class_xlsx.h"

#include <QDate>
#include <QTime>
#include <QTimeZone>

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "export_row.h"
#include "question_exports.h"

namespace kalvero::classview {
namespace {

// Builds the results workbook as an .xlsx package in memory: sheet XML is written as text,
// deflated, and laid out as a zip archive byte by byte. ClassXlsx cuts the rows into chunks, and
// WriteRows turns each chunk into compressed cells in a SheetPiece of its own. The sheet's head
// follows once the widest text of every chunk is known, and ZipWriter then joins head, chunks and
// end into one entry. Three smaller sheets go from a QuestionExport through SmallSheet and
// SmallSheetXml. Limits that are exceeded and zlib failures leave as XlsxError, and the archive
// can be read only after ZipWriter::Finish.
constexpr size_t kMaxSheetRows = 1048576;          // Excel's last row
constexpr size_t kMaxDataRows = kMaxSheetRows - 1; // below the header
// Counted in UTF-16 units, as QString::left cuts. The limit below has the same number but counts
// code points after escaping, so a text cut to fit here can still be refused there if its escapes
// lengthen it.
constexpr qsizetype kMaxTextChars = 32767;         // a cell's limit
constexpr size_t kMaxCellCodePoints = 32767;
// Applied after two characters of padding are added, so a text of 58 characters or more gets the
// full width of 60.
constexpr double kMaxWidth = 60;
// Fast enough to keep pace with the rows; a sheet of names and small
// numbers still shrinks about tenfold.
constexpr int kSheetLevel = Z_BEST_SPEED;

// The order is the sheet's order: a value gives the column's letter and indexes kTitles,
// kColumnStyles and the widths, so a new column must be entered at the same place in all of them.
// The test's columns have to stay last, because a workbook without them is made by cutting the
// column count short.
enum Col : uint8_t {
  Name,
  Finished,
  Elapsed,
  Correct,
  Wrong,
  Points,
  Percent,
  Grade,
  Attempt,
  Account,
  Note,
  Test, // the test's three columns, only where some row was a test
  HandedIn,
  ExtraTime,
  kColumnCount
};
// Test's own index equals the number of columns before it: 11, so A to K. With the test's three
// columns the sheet has 14 and ends at N.
constexpr size_t kPlainColumns = Test;
constexpr std::array<const char *, kColumnCount> kTitles = {"Ime",
                                                            "Datum in čas",
                                                            "Čas reševanja",
                                                            "Pravilnih",
                                                            "Napačnih",
                                                            "Točke",
                                                            "Odstotek",
                                                            "Ocena",
                                                            "Poskus",
                                                            "Račun",
                                                            "Opomba",
                                                            kTestColumnTitles[0],
                                                            kTestColumnTitles[1],
                                                            kTestColumnTitles[2]};

// The cell formats, as xl/styles.xml numbers them.
enum Style : uint8_t {
  // Counting starts at 1 because entry 0 of cellXfs in Styles() is the plain default format. The
  // names run on to PercentStyle = 8, the last of the nine entries there; an entry added or moved
  // in one place must be added or moved in the other.
  HeaderStyle = 1,
  TextStyle,
  DateStyle,
  DurationStyle,
  WholeStyle,
  OneDecimalStyle,
  TwoDecimalsStyle,
  PercentStyle // a share 0..1 shown as "75,00 %"
};
// These go on the <col> elements, so a cell that WriteRows leaves out still has its column's
// format. WriteRows names the style of each cell itself, so a changed format has to be changed
// there as well.
constexpr std::array<Style, kColumnCount> kColumnStyles = {
    TextStyle,  DateStyle, DurationStyle, WholeStyle, WholeStyle, OneDecimalStyle, TwoDecimalsStyle,
    WholeStyle, TextStyle, TextStyle,     TextStyle,  TextStyle,  TextStyle,       TextStyle};

// Spelled out over ASCII ranges, so the locale plays no part and the bytes of a multi-byte
// character are simply no digits.
bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// A reader turns "_x0041_" in a cell's text into "A"; its underscore is
// written as such an escape itself, so the text comes back as typed.
void AppendCellText(std::string &out, std::string_view utf8) {
  for (size_t i = 0; i < utf8.size();) {
    // The length test makes sure all seven characters of a possible escape are there before they
    // are looked at. Other bytes are copied one at a time, which leaves UTF-8 intact since '_'
    // cannot occur inside a multi-byte character.
    if (utf8[i] == '_' && i + 6 < utf8.size() && utf8[i + 1] == 'x' && IsHex(utf8[i + 2]) && IsHex(utf8[i + 3]) &&
        IsHex(utf8[i + 4]) && IsHex(utf8[i + 5]) && utf8[i + 6] == '_') {
      // The first underscore becomes "_x005F_" and the other six characters follow as they were:
      // "_x0041_" is written as "_x005F_x0041_", so 7 characters grow to 13. This growth is why
      // AppendTextCell checks the length after this step.
      out += "_x005F_";
      out.append(utf8.substr(i + 1, 6));
      i += 7;
    } else {
      out.push_back(utf8[i++]);
    }
  }
}

// UTF-16 units of valid UTF-8: one for each code point, two past U+FFFF.
size_t Utf16Length(std::string_view utf8) {
  size_t units = 0;
  for (const char byte : utf8) {
    const auto value = static_cast<unsigned char>(byte);
    // Continuation bytes (10xxxxxx) add nothing and every other byte starts a code point. A lead
    // byte from 0xF0 up adds a second unit for the surrogate pair: "č" (C4 8D) gives 1, a
    // four-byte character gives 2. The result matches QString::size(), so lengths from both ways
    // in WriteRows can be compared.
    units += (value & 0xC0) != 0x80 ? 1 : 0;
    units += value >= 0xF0 ? 1 : 0;
  }
  return units;
}

size_t CodePoints(std::string_view utf8) {
  // Counts the bytes that are not continuation bytes. A character past U+FFFF counts once here but
  // twice in Utf16Length.
  return static_cast<size_t>(std::count_if(
      utf8.begin(), utf8.end(), [](char byte) { return (static_cast<unsigned char>(byte) & 0xC0) != 0x80; }));
}

// Whether QString::fromStdString gives these bytes back unchanged: UTF-8
// without overlong forms, surrogates, noncharacters or a byte-order mark.
bool ComesBackWhole(std::string_view bytes) {
  for (size_t i = 0; i < bytes.size();) {
    // Reads 0 past the end, so a sequence cut off at the end of the text fails the continuation
    // test below without a bounds check of its own.
    const auto at = [&bytes](size_t k) { return k < bytes.size() ? static_cast<unsigned char>(bytes[k]) : 0U; };
    const unsigned lead = at(i);
    if (lead < 0x80) {
      ++i;
      continue;
    }
    // C0 and C1 could only start overlong two-byte forms and F5 and above would pass U+10FFFF, so
    // they are no lead bytes, just as a stray continuation byte is none. All of these get length
    // 0.
    const size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                          : lead >= 0xE0 && lead <= 0xEF ? 3
                          : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                         : 0;
    if (length == 0) return false;
    // The shift leaves the lead byte's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for
    // four. For "č", C4 gives 4, and 8D adds its low six bits: (4 << 6) | 0x0D = 0x10D.
    char32_t code = lead & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) {
      if (at(i + k) < 0x80 || at(i + k) > 0xBF) return false;
      code = (code << 6) | (at(i + k) & 0x3F);
    }
    // Two-byte forms need no test here, as the smallest lead accepted, C2, already gives 0x80.
    const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    // Besides the block FDD0 to FDEF, the last two code points of each plane are noncharacters;
    // masking out the lowest bit catches both, for example FFFE and FFFF, or 1FFFE and 1FFFF.
    const bool nonCharacter = (code >= 0xFDD0 && code <= 0xFDEF) || (code & 0xFFFE) == 0xFFFE;
    // The byte-order mark is turned down wherever it stands, not just at the start. A false result
    // costs little: the caller then takes the slower way through QString.
    if (overlong || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF) || nonCharacter || code == 0xFEFF)
      return false;
    i += length;
  }
  return true;
}

template <typename Integer> void AppendInteger(std::string &out, Integer value) {
  // 24 characters hold any 64-bit integer, which needs 20 at most with its sign. std::to_chars
  // takes no enum, hence the casts to int where a Style is written.
  std::array<char, 24> digits{};
  const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
  out.append(digits.data(), end);
}

// A number as "%.16G" writes it, whatever the locale: "12.5", "80",
// "1.157407407407407E-05".
void AppendNumber(std::string &out, double value) {
  std::array<char, 32> digits{};
  const auto end =
      std::to_chars(digits.data(), digits.data() + digits.size(), value, std::chars_format::general, 16).ptr;
  // std::to_chars writes a small "e" before the exponent; digits, sign and point pass through
  // toupper unchanged.
  for (char *c = digits.data(); c != end; ++c) *c = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
  out.append(digits.data(), end);
}

// "B17": the column's letter and the 1-based row.
void AppendReference(std::string &out, Col column, size_t row) {
  // One letter only, so a sheet can have at most 26 columns. The small sheets cast their plain
  // column index to Col to use this, which the enum's fixed uint8_t type allows.
  out.push_back(static_cast<char>('A' + column));
  AppendInteger(out, row);
}

// Element text: the markup's three characters as entities, and the control
// characters XML cannot hold (all but tab and line feed) as "_x000D_".
void AppendEscaped(std::string &out, std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  // Start of the run not yet copied. Ordinary characters only move `i` on, and a run is appended
  // in one go when a character needs replacing or the text ends.
  size_t plain = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    // The first comparison lets letters and all bytes of multi-byte characters through at once.
    // Quotes pass too, so the result may stand between tags but not inside an attribute.
    if (c > '>' || (c >= ' ' && c != '&' && c != '<' && c != '>') || c == '\t' || c == '\n') continue;
    out.append(text.substr(plain, i - plain));
    plain = i + 1;
    if (c == '&')
      out += "&amp;";
    else if (c == '<')
      out += "&lt;";
    else if (c == '>')
      out += "&gt;";
    else {
      // What is left here is below 0x20, so the two digits are enough: a carriage return (0x0D)
      // becomes "_x000D_". This must come after AppendCellText; the other way round, that function
      // would escape the underscore again and the reader would show the escape as text.
      out += "_x00";
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
      out.push_back('_');
    }
  }
  out.append(text.substr(plain));
}

// A carriage return is missing on purpose of the order of steps: AppendEscaped writes it as
// "_x000D_", so it never stands at the edge of the element's text.
bool IsXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\n'; }

// A text cell of its own (inline) string. `scratch` is the caller's buffer.
void AppendTextCell(std::string &xml, std::string &scratch, Col column, size_t row, Style style,
                    std::string_view utf8) {
  // `utf8` must not point into `scratch`, which is cleared next; WriteRows keeps its texts in a
  // second buffer, `cell`, for this reason. Without a NUL, find gives npos and the whole text is
  // kept.
  utf8 = utf8.substr(0, utf8.find('\0')); // the cell's text ends at a NUL, as it always has
  scratch.clear();
  AppendCellText(scratch, utf8);
  // Checked on the escaped text, which is what the cell will hold. Callers cut to 32,767 units
  // before this, so it is mainly the growth by "_x005F_" that can bring a text here over the
  // limit.
  if (CodePoints(scratch) > kMaxCellCodePoints)
    throw XlsxError("besedilo celice je daljše od 32 767 znakov, kolikor jih celica sprejme");
  xml += "<c r=\"";
  AppendReference(xml, column, row);
  xml += "\" s=\"";
  AppendInteger(xml, static_cast<int>(style));
  // An empty text, or one starting with a NUL, still gives a cell with its style but with no
  // string in it.
  if (scratch.empty()) {
    xml += "\"/>";
    return;
  }
  // Without xml:space="preserve" a reader may drop spaces, tabs and line feeds at either end of
  // the text. Both variants first close the s attribute opened above.
  xml += IsXmlSpace(scratch.front()) || IsXmlSpace(scratch.back()) ? R"(" t="inlineStr"><is><t xml:space="preserve">)"
                                                                   : R"(" t="inlineStr"><is><t>)";
  AppendEscaped(xml, scratch);
  xml += "</t></is></c>";
}

// With no t attribute the cell is a number. The value goes out with up to 16 significant digits,
// and only the style decides how many of them are shown, so sorting and sums in the sheet use the
// unrounded value.
void AppendNumberCell(std::string &xml, Col column, size_t row, Style style, double value) {
  xml += "<c r=\"";
  AppendReference(xml, column, row);
  xml += "\" s=\"";
  AppendInteger(xml, static_cast<int>(style));
  xml += "\"><v>";
  AppendNumber(xml, value);
  xml += "</v></c>";
}

// The day and time as a serial number of the 1900 date system, Excel's
// phantom 29 February 1900 counted; before 1900 the days go negative.
double ExcelSerial(const QDateTime &moment) {
  const QDate date = moment.date();
  const QTime time = moment.time();
  // Taken from the clock time the moment itself shows, with no change of time zone; milliseconds
  // are dropped.
  const double seconds = time.hour() * 3600.0 + time.minute() * 60.0 + time.second();
  const int year = date.year();
  const int month = date.month();
  const int day = date.day();
  // The day before 1 January 1900 has serial 0, so only the time of day remains.
  if (year == 1899 && month == 12 && day == 31) return seconds / 86400;
  static constexpr std::array<int, 12> kMonthDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
  long long days = day;
  // The days of the months already over, with the leap day once February is behind. 1 March 1900
  // gives 1 + 31 + 28 = 60, as 1900 was no leap year.
  for (int m = 1; m < month; ++m) days += kMonthDays[static_cast<size_t>(m - 1)] + (m == 2 && leap ? 1 : 0);
  // Whole years since 1900, its leap days counted with C's division, which
  // truncates: the serials of dates before 1900 are the ones Excel's
  // writers have always given them.
  const long long range = year - 1900;
  // range / 4 already counts the current year's leap day, and so would the month loop, hence the
  // last - 1. For 1 January 2024 range is 124: 1 + 45260 + 31 - 1 + 1 - 1 = 45291, and the step
  // below makes it 45292.
  days += range * 365 + range / 4 - (range + 19) / 100 + (range + 319) / 400 - (leap ? 1 : 0);
  // Serial 60 belongs to the phantom 29 February, so 28 February 1900 stays 59 and 1 March,
  // counted as 60, becomes 61.
  if (days > 59) ++days;
  return static_cast<double>(days) + seconds / 86400;
}

// The cells of a chunk of rows as the sheet's XML, compressed on a thread
// of its own.
struct SheetPiece {
  std::string deflated;
  // Checksum and length of the text before compression, which the zip headers need. The length
  // also lets ZipWriter::Add combine the checksums of several pieces without reading their text
  // again.
  uLong crc = 0;
  size_t size = 0;
  // The longest name, time taken, account, note, test, hand-in and extra
  // time, in characters.
  std::array<size_t, 7> longest{};
};

// Raw deflate into a piece, fed as its text is made. A piece that is not
// the last ends with a sync flush, on a byte boundary, so that the pieces
// joined are one stream.
class PieceDeflater {
public:
  PieceDeflater(int level, SheetPiece &out) : out_(out) {
    // Negative window bits give raw deflate without zlib's header and trailer, as a zip entry
    // needs it. If this throws, the destructor does not run, and there is no stream to end.
    if (deflateInit2(&stream_, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
      throw XlsxError("stiskanja delovnega zvezka ni bilo mogoče začeti");
    out_.crc = crc32(0, nullptr, 0);
  }
  ~PieceDeflater() { deflateEnd(&stream_); }
  // A copy would end the same zlib stream a second time in its destructor.
  PieceDeflater(const PieceDeflater &) = delete;
  PieceDeflater &operator=(const PieceDeflater &) = delete;

  // More of the piece's text; `end` with its last, `last` for the stream's.
  void Feed(std::string_view data, bool end, bool last) {
    // Between feeds nothing is forced out, which compresses best. The piece's last feed is either
    // flushed to a byte boundary, so that another piece can follow, or finishes the whole stream.
    const int flush = !end ? Z_NO_FLUSH : last ? Z_FINISH : Z_SYNC_FLUSH;
    size_t written = out_.deflated.size();
    // New output goes after what earlier feeds left. deflateBound is a first estimate with a
    // little room for the flush; the loop doubles the buffer if it still fills up.
    out_.deflated.resize(written + deflateBound(&stream_, static_cast<uLong>(data.size())) + 16);
    stream_.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.data()));
    stream_.avail_in = static_cast<uInt>(data.size());
    int status = Z_OK;
    // Finishing takes as many calls as zlib needs to report the end of the stream. In the other
    // modes, output space left over after a call means that zlib has taken all the input and has
    // nothing more to hand out.
    do {
      if (written == out_.deflated.size()) out_.deflated.resize(out_.deflated.size() * 2);
      stream_.next_out = reinterpret_cast<Bytef *>(out_.deflated.data() + written);
      stream_.avail_out = static_cast<uInt>(out_.deflated.size() - written);
      status = deflate(&stream_, flush);
      written = out_.deflated.size() - stream_.avail_out;
    } while (flush == Z_FINISH ? status == Z_OK : stream_.avail_out == 0);
    out_.deflated.resize(written);
    // Z_BUF_ERROR only says that no progress was possible. Between feeds that is harmless, for
    // example when the text is empty or when the previous call exactly filled the buffer and left
    // nothing to do.
    if (status != (flush == Z_FINISH ? Z_STREAM_END : Z_OK) && !(status == Z_BUF_ERROR && flush == Z_NO_FLUSH))
      throw XlsxError("delovnega zvezka ni bilo mogoče stisniti");
    out_.crc = crc32(out_.crc, reinterpret_cast<const Bytef *>(data.data()), static_cast<uInt>(data.size()));
    out_.size += data.size();
  }

private:
  z_stream stream_{};
  SheetPiece &out_;
};

void Deflate(std::string_view data, int level, bool last, SheetPiece &out) {
  // One feed that is both first and last. The temporary deflater lives to the end of the
  // statement, so its stream is ended before the function returns.
  PieceDeflater(level, out).Feed(data, true, last);
}

SheetPiece DeflatedPiece(std::string_view data, int level, bool last) {
  SheetPiece piece;
  Deflate(data, level, last, piece);
  return piece;
}

// Rows `first`.. of the sheet (1-based, below the header) from `rows`.
SheetPiece WriteRows(std::span<const ClassRow> rows, size_t first, bool withTest) {
  // The piece is filled through the deflater's reference as the rows are written. Nothing outside
  // it is changed, which lets several threads run this at once on different chunks.
  SheetPiece piece;
  PieceDeflater deflater(kSheetLevel, piece);
  // Compressed a few hundred rows at a time: a school year's sheet is never
  // held whole on every thread at once.
  constexpr size_t kRowsPerFeed = 512;
  std::string xml;
  // Room for a full batch at an estimated 480 bytes a row. clear() keeps the memory in practice,
  // so later batches reuse it; longer rows merely make the string grow.
  xml.reserve(std::min(rows.size(), kRowsPerFeed) * 480);
  std::string scratch;
  std::string cell;
  auto &longest = piece.longest;
  // Texts too long for a cell, or that Qt would read otherwise, take the
  // QString way, which is the rule.
  const auto viaQString = [&cell](const QString &text) -> std::string_view {
    // The view points into `cell` and holds until `cell` changes, so each one is used up before
    // the next text is made.
    cell = text.left(kMaxTextChars).toStdString();
    return cell;
  };
  size_t r = first;
  for (const ClassRow &row : rows) {
    const auto &result = row.result();
    const auto &totals = result.totals;
    xml += "<row r=\"";
    AppendInteger(xml, r);
    xml += "\">";
    // A byte count is enough for the limit: a UTF-16 unit takes at least one byte of UTF-8, so
    // 32,767 bytes cannot exceed 32,767 units. A name with more bytes goes through QString, even
    // if its characters would fit.
    if (result.name.size() <= static_cast<size_t>(kMaxTextChars) && ComesBackWhole(result.name)) {
      AppendTextCell(xml, scratch, Name, r, TextStyle, result.name);
      longest[0] = std::max(longest[0], Utf16Length(result.name));
    } else {
      const QString name = QString::fromStdString(result.name);
      AppendTextCell(xml, scratch, Name, r, TextStyle, viaQString(name));
      // The uncut length, which makes no difference to the column, since kMaxWidth caps it far
      // below the cell's limit.
      longest[0] = std::max(longest[0], static_cast<size_t>(name.size()));
    }
    // The text is used only for the column's width. The cell itself holds the time as a number, a
    // few lines below.
    longest[1] = std::max(longest[1], ComesBackWhole(result.elapsedText)
                                          ? Utf16Length(result.elapsedText)
                                          : static_cast<size_t>(QString::fromStdString(result.elapsedText).size()));
    // A row without a valid moment gets no cell at all, so the column shows a blank and not a date
    // made from nothing.
    if (row.finished.isValid()) AppendNumberCell(xml, Finished, r, DateStyle, ExcelSerial(row.finished));
    // A share of a day, as the format "[h]:mm:ss" expects: 5400 seconds become 0.0625 and are
    // shown as 1:30:00.
    AppendNumberCell(xml, Elapsed, r, DurationStyle, result.elapsedSeconds / 86400.0);
    AppendNumberCell(xml, Correct, r, WholeStyle, totals.correct);
    AppendNumberCell(xml, Wrong, r, WholeStyle, totals.wrong);
    AppendNumberCell(xml, Points, r, OneDecimalStyle, totals.points);
    AppendNumberCell(xml, Percent, r, TwoDecimalsStyle, totals.percent);
    AppendNumberCell(xml, Grade, r, WholeStyle, totals.grade);
    // A single attempt leaves the column blank; the second of three reads "2 od 3". Its length is
    // not measured here, as the sample "10 od 10" in ClassXlsx sets this column's width.
    if (row.attempts > 1 && row.attempt > 0) {
      cell = std::to_string(row.attempt) + " od " + std::to_string(row.attempts);
      AppendTextCell(xml, scratch, Attempt, r, TextStyle, cell);
    }
    if (!row.account.isEmpty()) {
      longest[2] = std::max(longest[2], static_cast<size_t>(row.account.size()));
      if (row.account.size() <= kMaxTextChars) {
        // AppendUtf8 adds to the buffer, so whatever the previous column left there has to go
        // first.
        cell.clear();
        AppendUtf8(cell, row.account);
        AppendTextCell(xml, scratch, Account, r, TextStyle, cell);
      } else {
        AppendTextCell(xml, scratch, Account, r, TextStyle, viaQString(row.account));
      }
    }
    cell.clear();
    // The note is built directly as UTF-8 and measured in exact units. Only one too long for a
    // cell is built again as a QString, where cutting by units cannot split a character's bytes.
    AppendNoteUtf8(cell, row);
    if (!cell.empty()) {
      const size_t length = Utf16Length(cell);
      longest[3] = std::max(longest[3], length);
      if (length <= static_cast<size_t>(kMaxTextChars)) {
        AppendTextCell(xml, scratch, Note, r, TextStyle, cell);
      } else {
        const QString note = NoteText(row);
        AppendTextCell(xml, scratch, Note, r, TextStyle, viaQString(note));
      }
    }
    if (withTest) {
      // `withTest` is decided for the whole workbook, so chunks without any test agree with the
      // others on the columns. A text that is empty for this row leaves its cell out.
      const std::array<std::pair<Col, QString>, 3> testCells = {
          {{Test, TestCodeText(row)}, {HandedIn, HandedInByLimitText(row)}, {ExtraTime, ExtraTimeText(row)}}};
      for (size_t i = 0; i < testCells.size(); ++i) {
        const auto &[column, text] = testCells[i];
        if (text.isEmpty()) continue;
        // Places 4 to 6 of `longest`, in the order of testCells; Widths reads them back in the
        // same order.
        longest[4 + i] = std::max(longest[4 + i], static_cast<size_t>(text.size()));
        AppendTextCell(xml, scratch, column, r, TextStyle, viaQString(text));
      }
    }
    xml += "</row>";
    ++r;
    // `r` has already moved on, so this is true after 512, 1024, ... rows of the chunk.
    if ((r - first) % kRowsPerFeed == 0) {
      deflater.Feed(xml, false, false);
      xml.clear();
    }
  }
  // The rest of the rows, or nothing when their number is a multiple of 512; the call is needed
  // even then, for its flush. `last` is false because SheetEnd's piece always follows.
  deflater.Feed(xml, true, false);
  return piece;
}

// Widths in characters of the default font, header included (bold, a
// little wider).
std::array<double, kColumnCount> Widths(const std::vector<SheetPiece> &parts,
                                        const std::array<QString, kColumnCount> &sample) {
  std::array<double, kColumnCount> widths{};
  // The least each column needs: its title or the sample. Number columns get nothing more, so a
  // sample must be as long as the longest value expected there.
  for (size_t c = 0; c < kColumnCount; ++c)
    widths[c] = std::max(static_cast<double>(QString::fromUtf8(kTitles[c]).size()) * 1.1,
                         static_cast<double>(sample[c].size()));
  for (const auto &part : parts) {
    const auto &longest = part.longest;
    // Pairs each place of `longest` with its column; the order must be the one WriteRows fills.
    for (const auto &[column, length] :
         {std::pair{Name, longest[0]}, std::pair{Elapsed, longest[1]}, std::pair{Account, longest[2]},
          std::pair{Note, longest[3]}, std::pair{Test, longest[4]}, std::pair{HandedIn, longest[5]},
          std::pair{ExtraTime, longest[6]}})
      widths[column] = std::max(widths[column], static_cast<double>(length));
  }
  // Date column: the 21 characters of "20. 12. 2026 11:30:05" beat the title's 12 * 1.1 = 13.2,
  // and with the padding the width is 23.
  for (auto &width : widths) width = std::min(width + 2, kMaxWidth);
  return widths;
}

// A width in characters as the sheet stores it: whole pixels of a 7-pixel
// digit with 5 of padding, in 256ths of a character.
double StoredWidth(double width) {
  const long pixels = width < 1 ? std::lround(width * 12) : std::lround(width * 7) + 5;
  // The cast truncates to whole 256ths. A width of 23 gives 161 + 5 = 166 pixels; 166 / 7 * 256 is
  // 6070.86, cut to 6070, and stored as 23.7109375.
  return static_cast<double>(static_cast<int>(pixels / 7.0 * 256.0)) / 256.0;
}

// "A1:K{last}", or to N with the test's columns.
std::string Range(size_t lastRow, size_t columns, bool absolute) {
  // `lastRow` counts the header, so a table without data gives "A1:K1". The absolute form for 30
  // results is "$A$1:$K$31", as the workbook's defined names want it.
  const char last = static_cast<char>('A' + columns - 1);
  std::string out = absolute ? std::string("$A$1:$") + last + "$" : std::string("A1:") + last;
  AppendInteger(out, lastRow);
  return out;
}

constexpr std::string_view kXmlHead = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
                                      "\n";

// A sheet up to and with its header row: the first row frozen, each
// column's width (stored from `width(c)`, in characters) and style, the titles.
template <typename Width, typename Style, typename Title>
std::string SheetHead(size_t lastRow, size_t columns, bool selected, Width width, Style style, Title title) {
  // Leaves <sheetData> open after the titles, so the caller has to add its rows and close it. The
  // column widths stand before the rows in a worksheet, which is why the widths must be known
  // before this can be written.
  std::string xml =
      std::string(kXmlHead) +
      R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><dimension ref=")";
  xml += Range(lastRow, columns, false);
  xml += selected ? R"("/><sheetViews><sheetView tabSelected="1" workbookViewId="0">)"
                  : R"("/><sheetViews><sheetView workbookViewId="0">)";
  xml +=
      R"(<pane ySplit="1" topLeftCell="A2" activePane="bottomLeft" state="frozen"/><selection pane="bottomLeft"/></sheetView></sheetViews><sheetFormatPr defaultRowHeight="15"/><cols>)";
  for (size_t c = 0; c < columns; ++c) {
    xml += "<col min=\"";
    // Columns are numbered from 1 here, while `c` and the callbacks count from 0.
    AppendInteger(xml, c + 1);
    xml += "\" max=\"";
    AppendInteger(xml, c + 1);
    xml += "\" width=\"";
    AppendNumber(xml, StoredWidth(width(c)));
    xml += "\" style=\"";
    AppendInteger(xml, static_cast<int>(style(c)));
    xml += "\" customWidth=\"1\"/>";
  }
  xml += "</cols><sheetData><row r=\"1\">";
  std::string scratch;
  for (size_t c = 0; c < columns; ++c) AppendTextCell(xml, scratch, static_cast<Col>(c), 1, HeaderStyle, title(c));
  xml += "</row>";
  return xml;
}

std::string SheetStart(const std::array<double, kColumnCount> &widths, size_t lastRow, size_t columns) {
  // The results sheet is the one selected when the workbook opens; SmallSheetXml passes false for
  // the others.
  return SheetHead(
      lastRow, columns, true, [&widths](size_t c) { return widths[c]; }, [](size_t c) { return kColumnStyles[c]; },
      [](size_t c) { return kTitles[c]; });
}

std::string SheetEnd(size_t lastRow, size_t columns) {
  // Closes the <sheetData> that SheetHead opened. The filter has to come after it, and its range
  // must be the one Workbook writes into the defined name.
  return "</sheetData><autoFilter ref=\"" + Range(lastRow, columns, false) +
         R"("/><pageMargins left="0.7" right="0.7" top="0.75" bottom="0.75" header="0.3" footer="0.3"/></worksheet>)";
}

// A small sheet of the workbook's own making (the per-question view, the
// wrong answers, the kinds of mistake): a header row that stays in view,
// typed cells below it, written whole.
struct SmallCell {
  // An Empty cell writes nothing, so the sheet shows a blank where a value does not exist, as
  // distinct from a 0.
  enum class Kind : uint8_t { Empty, Text, Number };
  Kind kind = Kind::Empty;
  std::string text; // UTF-8
  double number = 0;
  Style style = TextStyle;
};
SmallCell TextCell(const QString &text) {
  // An empty text becomes an Empty cell. A longer one is cut in UTF-16 units before its conversion
  // to UTF-8.
  if (text.isEmpty()) return {};
  return {SmallCell::Kind::Text, text.left(kMaxTextChars).toStdString(), 0, TextStyle};
}
SmallCell NumberCell(double value, Style style) { return {SmallCell::Kind::Number, {}, value, style}; }

struct SmallSheet {
  // Goes into workbook.xml unescaped and between single quotes in the filter's name, so it must
  // hold no markup characters and no apostrophe. AppProperties lists the same names once more.
  const char *name;
  std::vector<const char *> titles;
  // Must have as many entries as `titles`: SheetHead asks for a style for each title.
  std::vector<Style> styles; // the columns'
  std::vector<std::vector<SmallCell>> rows;
  bool filter = true; // a sheet whose last row is a total has none
};

std::string SmallSheetXml(const SmallSheet &sheet) {
  const size_t columns = sheet.titles.size();
  // Widths as the results sheet has them: titles a little wider, a number
  // as wide as "100,00 %", each text as long as it is, within the cap.
  std::vector<double> widths(columns);
  for (size_t c = 0; c < columns; ++c)
    widths[c] = std::max(static_cast<double>(CodePoints(sheet.titles[c])) * 1.1, 8.0);
  for (const auto &row : sheet.rows)
    for (size_t c = 0; c < row.size() && c < columns; ++c)
      if (row[c].kind == SmallCell::Kind::Text)
        widths[c] = std::max(widths[c], static_cast<double>(CodePoints(row[c].text)));
  const size_t lastRow = sheet.rows.size() + 1;
  std::string xml = SheetHead(
      lastRow, columns, false, [&widths](size_t c) { return std::min(widths[c] + 2, kMaxWidth); },
      [&sheet](size_t c) { return sheet.styles[c]; }, [&sheet](size_t c) { return sheet.titles[c]; });
  std::string scratch;
  for (size_t r = 0; r < sheet.rows.size(); ++r) {
    xml += "<row r=\"";
    // Data starts in row 2, below the header. A row may be shorter than the titles, as the totals
    // of MistakeSheet are; cells past the last title are ignored.
    AppendInteger(xml, r + 2);
    xml += "\">";
    const auto &row = sheet.rows[r];
    for (size_t c = 0; c < row.size() && c < columns; ++c) {
      const SmallCell &cell = row[c];
      if (cell.kind == SmallCell::Kind::Text)
        AppendTextCell(xml, scratch, static_cast<Col>(c), r + 2, cell.style, cell.text);
      else if (cell.kind == SmallCell::Kind::Number)
        AppendNumberCell(xml, static_cast<Col>(c), r + 2, cell.style, cell.number);
    }
    xml += "</row>";
  }
  xml += "</sheetData>";
  if (sheet.filter) xml += "<autoFilter ref=\"" + Range(lastRow, columns, false) + "\"/>";
  xml += R"(<pageMargins left="0.7" right="0.7" top="0.75" bottom="0.75" header="0.3" footer="0.3"/></worksheet>)";
  return xml;
}

// "Po nalogah": one row per question.
SmallSheet QuestionSheet(const QuestionExport &questions) {
  // Eleven styles, one for each title in kQuestionColumnTitles and in the order in which the cells
  // are pushed below.
  SmallSheet sheet{"Po nalogah",
                   {kQuestionColumnTitles.begin(), kQuestionColumnTitles.end()},
                   {WholeStyle, TextStyle, TextStyle, TextStyle, WholeStyle, WholeStyle, PercentStyle, WholeStyle,
                    TextStyle, TwoDecimalsStyle, TextStyle},
                   {}};
  // Every slot gets a row, even one without results; a share or discrimination that does not exist
  // then stays blank.
  for (int slot = 0; slot < results::kSlotCount; ++slot) {
    const QuestionStats &stats = questions.questions.at(static_cast<size_t>(slot));
    const auto share = RightShare(stats);
    sheet.rows.push_back({NumberCell(QuestionNumber(slot), WholeStyle), TextCell(stats.topic), TextCell(stats.question),
                          TextCell(stats.correct), NumberCell(stats.right, WholeStyle),
                          NumberCell(stats.results, WholeStyle), share ? NumberCell(*share, PercentStyle) : SmallCell{},
                          NumberCell(stats.blank, WholeStyle), TextCell(CommonKindText(stats)),
                          stats.discrimination ? NumberCell(*stats.discrimination, TwoDecimalsStyle) : SmallCell{},
                          TextCell(DiscriminationNote(stats))});
  }
  return sheet;
}

// "Napačni odgovori": each question's distinct wrong answers, most given
// first, then its blanks on a line of their own; a flat table, so that the
// teacher can filter it by question or by kind, or sort it by count.
SmallSheet WrongAnswerSheet(const QuestionExport &questions) {
  SmallSheet sheet{"Napačni odgovori",
                   {kWrongAnswerColumnTitles.begin(), kWrongAnswerColumnTitles.end()},
                   {WholeStyle, TextStyle, TextStyle, TextStyle, WholeStyle, TextStyle},
                   {}};
  for (int slot = 0; slot < results::kSlotCount; ++slot) {
    const QuestionStats &stats = questions.questions.at(static_cast<size_t>(slot));
    // Repeats number, topic and question on each line, so that a line still makes sense when the
    // table is sorted or filtered.
    const auto line = [&](const QString &answer, int count, const QString &kind) {
      sheet.rows.push_back({NumberCell(QuestionNumber(slot), WholeStyle), TextCell(stats.topic),
                            TextCell(stats.question), TextCell(answer), NumberCell(count, WholeStyle), TextCell(kind)});
    };
    for (const WrongAnswer &wrong : stats.wrong) line(wrong.text, wrong.count, wrong.kindText);
    // A question without blanks gets no such line, and one with neither blanks nor wrong answers
    // does not appear in the sheet.
    if (stats.blank > 0) line(QString::fromUtf8(kBlankAnswerText), stats.blank, KindNameText(MistakeKind::NoAnswer));
  }
  return sheet;
}

// "Napake": the kinds counted, by family, each with its explanation, and
// the totals below.
SmallSheet MistakeSheet(const QuestionExport &questions) {
  const MistakeCounts &counts = questions.mistakes;
  // No filter, since sorting or filtering would take the totals row along with the kinds.
  SmallSheet sheet{"Napake", {"Vrsta napake"}, {TextStyle}, {}, false};
  for (int family = 0; family < kMistakeFamilyCount; ++family) {
    // The title is kept as a bare pointer, so the family's name must be NUL-terminated and outlive
    // the sheet. One column is made for each family, and each row below has to push its counts in
    // the same family order.
    sheet.titles.push_back(MistakeFamilyName(static_cast<MistakeFamily>(family)).data());
    sheet.styles.push_back(WholeStyle);
  }
  sheet.titles.insert(sheet.titles.end(), {"Skupaj", "Pojasnilo"});
  sheet.styles.insert(sheet.styles.end(), {WholeStyle, TextStyle});
  for (const MistakeKind kind : CountedKinds(counts)) {
    std::vector<SmallCell> row = {TextCell(KindNameText(kind))};
    for (const int count : counts.byKindAndFamily.at(static_cast<size_t>(kind)))
      row.push_back(NumberCell(count, WholeStyle));
    row.push_back(NumberCell(counts.ByKind(kind), WholeStyle));
    const std::string_view explanation = InfoOf(kind).explanation;
    row.push_back({SmallCell::Kind::Text, std::string(explanation), 0, TextStyle});
    sheet.rows.push_back(std::move(row));
  }
  // The row ends with the grand total and has no cell under "Pojasnilo".
  std::vector<SmallCell> total = {TextCell(QStringLiteral("Skupaj"))};
  int all = 0;
  for (int family = 0; family < kMistakeFamilyCount; ++family) {
    const int count = counts.ByFamily(static_cast<MistakeFamily>(family));
    // The grand total adds up the families' totals, not the rows above, so it agrees with its own
    // line whichever kinds CountedKinds lists.
    all += count;
    total.push_back(NumberCell(count, WholeStyle));
  }
  total.push_back(NumberCell(all, WholeStyle));
  sheet.rows.push_back(std::move(total));
  return sheet;
}

std::string ContentTypes() {
  // Names every XML part of the package with its type. A further sheet needs an entry here, in
  // WorkbookRelationships and in AppProperties, besides being added in ClassXlsx.
  return std::string(kXmlHead) +
         R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/><Override PartName="/docProps/app.xml" ContentType="application/vnd.openxmlformats-officedocument.extended-properties+xml"/><Override PartName="/docProps/core.xml" ContentType="application/vnd.openxmlformats-package.core-properties+xml"/><Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/><Override PartName="/xl/theme/theme1.xml" ContentType="application/vnd.openxmlformats-officedocument.theme+xml"/><Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/><Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/><Override PartName="/xl/worksheets/sheet2.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/><Override PartName="/xl/worksheets/sheet3.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/><Override PartName="/xl/worksheets/sheet4.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/></Types>)";
}

std::string PackageRelationships() {
  // Where a reader starts: it finds the workbook and the two property parts through these targets,
  // which must match the names given to ZipWriter::Add.
  return std::string(kXmlHead) +
         R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/><Relationship Id="rId2" Type="http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties" Target="docProps/core.xml"/><Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/extended-properties" Target="docProps/app.xml"/></Relationships>)";
}

std::string WorkbookRelationships() {
  // The ids are what Workbook refers to: rId1 is the results sheet and rId4 to rId6 are the small
  // sheets, in the order of their files.
  return std::string(kXmlHead) +
         R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/><Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/theme" Target="theme/theme1.xml"/><Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/><Relationship Id="rId4" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet2.xml"/><Relationship Id="rId5" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet3.xml"/><Relationship Id="rId6" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet4.xml"/></Relationships>)";
}

// The sheets, and each filter's range as the name Excel gives it.
std::string Workbook(size_t lastRow, size_t columns, std::span<const SmallSheet> more) {
  std::string xml =
      std::string(kXmlHead) +
      R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><fileVersion appName="xl" lastEdited="4" lowestEdited="4" rupBuild="4505"/><workbookPr defaultThemeVersion="124226"/><bookViews><workbookView xWindow="240" yWindow="15" windowWidth="16095" windowHeight="9660"/></bookViews><sheets><sheet name="Rezultati" sheetId="1" r:id="rId1"/>)";
  // rId2 and rId3 are the theme's and the styles'.
  for (size_t i = 0; i < more.size(); ++i) {
    xml += "<sheet name=\"";
    xml += more[i].name;
    xml += "\" sheetId=\"";
    // The first small sheet (i = 0) gets sheetId 2 and rId4, which WorkbookRelationships points at
    // sheet2.xml. The order of `more` must therefore be the order in which ClassXlsx adds the
    // files.
    AppendInteger(xml, i + 2);
    xml += "\" r:id=\"rId";
    AppendInteger(xml, i + 4);
    xml += "\"/>";
  }
  xml += R"(</sheets><definedNames><definedName name="_xlnm._FilterDatabase" localSheetId="0" hidden="1">Rezultati!)" +
         Range(lastRow, columns, true) + "</definedName>";
  for (size_t i = 0; i < more.size(); ++i) {
    // A sheet without an autoFilter element must have no filter name either.
    if (!more[i].filter) continue;
    xml += R"(<definedName name="_xlnm._FilterDatabase" localSheetId=")";
    // localSheetId is the sheet's position counted from 0, where the results sheet is 0, so it is
    // one less than the sheetId.
    AppendInteger(xml, i + 1);
    // The quotes are needed for sheet names with a space, such as "Po nalogah"; "Rezultati" above
    // does without.
    xml += R"(" hidden="1">')";
    xml += more[i].name;
    xml += "'!" + Range(more[i].rows.size() + 1, more[i].titles.size(), true) + "</definedName>";
  }
  xml += R"(</definedNames><calcPr calcId="124519" fullCalcOnLoad="1"/></workbook>)";
  return xml;
}

// The header's font and border, and the columns' number formats.
std::string Styles() {
  // The order of cellXfs is what the Style values count. Own number formats start at 164, below
  // which the ids belong to the built-in ones. The "%" in the last format multiplies by 100, so
  // PercentStyle takes shares from 0 to 1 while the results sheet's percentages use
  // TwoDecimalsStyle.
  return std::string(kXmlHead) +
         R"(<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><numFmts count="7"><numFmt numFmtId="164" formatCode="@"/><numFmt numFmtId="165" formatCode="d. m. yyyy hh:mm:ss"/><numFmt numFmtId="166" formatCode="[h]:mm:ss"/><numFmt numFmtId="167" formatCode="0"/><numFmt numFmtId="168" formatCode="0.0"/><numFmt numFmtId="169" formatCode="0.00"/><numFmt numFmtId="170" formatCode="0.00\ %"/></numFmts><fonts count="2"><font><sz val="11"/><color theme="1"/><name val="Calibri"/><family val="2"/><scheme val="minor"/></font><font><b/><sz val="11"/><color theme="1"/><name val="Calibri"/><family val="2"/><scheme val="minor"/></font></fonts><fills count="2"><fill><patternFill patternType="none"/></fill><fill><patternFill patternType="gray125"/></fill></fills><borders count="2"><border><left/><right/><top/><bottom/><diagonal/></border><border><left/><right/><top/><bottom style="thin"><color auto="1"/></bottom><diagonal/></border></borders><cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs><cellXfs count="9"><xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/><xf numFmtId="0" fontId="1" fillId="0" borderId="1" xfId="0" applyFont="1" applyBorder="1"/><xf numFmtId="164" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/><xf numFmtId="165" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/><xf numFmtId="166" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/><xf numFmtId="167" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/><xf numFmtId="168" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/><xf numFmtId="169" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/><xf numFmtId="170" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/></cellXfs><cellStyles count="1"><cellStyle name="Normal" xfId="0" builtinId="0"/></cellStyles><dxfs count="0"/><tableStyles count="0" defaultTableStyle="TableStyleMedium9" defaultPivotStyle="PivotStyleLight16"/></styleSheet>)";
}

std::string CoreProperties(const QDateTime &now) {
  // The moment is turned into UTC because the text ends in "Z"; the quotes in the pattern keep "T"
  // and "Z" as plain letters. Created and modified get the same moment.
  const QString utc =
      QDateTime::fromSecsSinceEpoch(now.toSecsSinceEpoch(), QTimeZone::utc()).toString("yyyy-MM-dd'T'HH:mm:ss'Z'");
  const std::string when = utc.toStdString();
  return std::string(kXmlHead) +
         R"(<cp:coreProperties xmlns:cp="http://schemas.openxmlformats.org/package/2006/metadata/core-properties" xmlns:dc="http://purl.org/dc/elements/1.1/" xmlns:dcterms="http://purl.org/dc/terms/" xmlns:dcmitype="http://purl.org/dc/dcmitype/" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"><dc:title>Pregled razreda</dc:title><dc:creator></dc:creator><cp:lastModifiedBy></cp:lastModifiedBy><dcterms:created xsi:type="dcterms:W3CDTF">)" +
         when + R"(</dcterms:created><dcterms:modified xsi:type="dcterms:W3CDTF">)" + when +
         R"(</dcterms:modified></cp:coreProperties>)";
}

std::string AppProperties() {
  // The count of 4 and the sheet names are fixed text, so they must be kept equal to the sheets
  // Workbook lists, in the same order.
  return std::string(kXmlHead) +
         R"(<Properties xmlns="http://schemas.openxmlformats.org/officeDocument/2006/extended-properties" xmlns:vt="http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes"><Application>Microsoft Excel</Application><DocSecurity>0</DocSecurity><ScaleCrop>false</ScaleCrop><HeadingPairs><vt:vector size="2" baseType="variant"><vt:variant><vt:lpstr>Worksheets</vt:lpstr></vt:variant><vt:variant><vt:i4>4</vt:i4></vt:variant></vt:vector></HeadingPairs><TitlesOfParts><vt:vector size="4" baseType="lpstr"><vt:lpstr>Rezultati</vt:lpstr><vt:lpstr>Po nalogah</vt:lpstr><vt:lpstr>Napačni odgovori</vt:lpstr><vt:lpstr>Napake</vt:lpstr></vt:vector></TitlesOfParts><Company></Company><LinksUpToDate>false</LinksUpToDate><SharedDoc>false</SharedDoc><HyperlinksChanged>false</HyperlinksChanged><AppVersion>12.0000</AppVersion></Properties>)";
}
// The theme Excel 2007 gave a new workbook, whose colours and fonts the
// styles name.
std::string Theme() {
  return std::string(kXmlHead) +
         R"(<a:theme xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" name="Office Theme"><a:themeElements><a:clrScheme name="Office"><a:dk1><a:sysClr val="windowText" lastClr="000000"/></a:dk1><a:lt1><a:sysClr val="window" lastClr="FFFFFF"/></a:lt1><a:dk2><a:srgbClr val="1F497D"/></a:dk2><a:lt2><a:srgbClr val="EEECE1"/></a:lt2><a:accent1><a:srgbClr val="4F81BD"/></a:accent1><a:accent2><a:srgbClr val="C0504D"/></a:accent2><a:accent3><a:srgbClr val="9BBB59"/></a:accent3><a:accent4><a:srgbClr val="8064A2"/></a:accent4><a:accent5><a:srgbClr val="4BACC6"/></a:accent5><a:accent6><a:srgbClr val="F79646"/></a:accent6><a:hlink><a:srgbClr val="0000FF"/></a:hlink><a:folHlink><a:srgbClr val="800080"/></a:folHlink></a:clrScheme><a:fontScheme name="Office">)"
         R"(<a:majorFont><a:latin typeface="Cambria"/><a:ea typeface=""/><a:cs typeface=""/><a:font script="Jpan" typeface="ＭＳ Ｐゴシック"/><a:font script="Hang" typeface="맑은 고딕"/><a:font script="Hans" typeface="宋体"/><a:font script="Hant" typeface="新細明體"/><a:font script="Arab" typeface="Times New Roman"/><a:font script="Hebr" typeface="Times New Roman"/><a:font script="Thai" typeface="Tahoma"/><a:font script="Ethi" typeface="Nyala"/><a:font script="Beng" typeface="Vrinda"/><a:font script="Gujr" typeface="Shruti"/><a:font script="Khmr" typeface="MoolBoran"/><a:font script="Knda" typeface="Tunga"/><a:font script="Guru" typeface="Raavi"/><a:font script="Cans" typeface="Euphemia"/><a:font script="Cher" typeface="Plantagenet Cherokee"/><a:font script="Yiii" typeface="Microsoft Yi Baiti"/><a:font script="Tibt" typeface="Microsoft Himalaya"/><a:font script="Thaa" typeface="MV Boli"/><a:font script="Deva" typeface="Mangal"/><a:font script="Telu" typeface="Gautami"/><a:font script="Taml" typeface="Latha"/><a:font script="Syrc" typeface="Estrangelo Edessa"/><a:font script="Orya" typeface="Kalinga"/><a:font script="Mlym" typeface="Kartika"/><a:font script="Laoo" typeface="DokChampa"/><a:font script="Sinh" typeface="Iskoola Pota"/><a:font script="Mong" typeface="Mongolian Baiti"/><a:font script="Viet" typeface="Times New Roman"/><a:font script="Uigh" typeface="Microsoft Uighur"/></a:majorFont>)"
         R"(<a:minorFont><a:latin typeface="Calibri"/><a:ea typeface=""/><a:cs typeface=""/><a:font script="Jpan" typeface="ＭＳ Ｐゴシック"/><a:font script="Hang" typeface="맑은 고딕"/><a:font script="Hans" typeface="宋体"/><a:font script="Hant" typeface="新細明體"/><a:font script="Arab" typeface="Arial"/><a:font script="Hebr" typeface="Arial"/><a:font script="Thai" typeface="Tahoma"/><a:font script="Ethi" typeface="Nyala"/><a:font script="Beng" typeface="Vrinda"/><a:font script="Gujr" typeface="Shruti"/><a:font script="Khmr" typeface="DaunPenh"/><a:font script="Knda" typeface="Tunga"/><a:font script="Guru" typeface="Raavi"/><a:font script="Cans" typeface="Euphemia"/><a:font script="Cher" typeface="Plantagenet Cherokee"/><a:font script="Yiii" typeface="Microsoft Yi Baiti"/><a:font script="Tibt" typeface="Microsoft Himalaya"/><a:font script="Thaa" typeface="MV Boli"/><a:font script="Deva" typeface="Mangal"/><a:font script="Telu" typeface="Gautami"/><a:font script="Taml" typeface="Latha"/><a:font script="Syrc" typeface="Estrangelo Edessa"/><a:font script="Orya" typeface="Kalinga"/><a:font script="Mlym" typeface="Kartika"/><a:font script="Laoo" typeface="DokChampa"/><a:font script="Sinh" typeface="Iskoola Pota"/><a:font script="Mong" typeface="Mongolian Baiti"/><a:font script="Viet" typeface="Arial"/><a:font script="Uigh" typeface="Microsoft Uighur"/></a:minorFont></a:fontScheme>)"
         R"(<a:fmtScheme name="Office"><a:fillStyleLst><a:solidFill><a:schemeClr val="phClr"/></a:solidFill><a:gradFill rotWithShape="1"><a:gsLst><a:gs pos="0"><a:schemeClr val="phClr"><a:tint val="50000"/><a:satMod val="300000"/></a:schemeClr></a:gs><a:gs pos="35000"><a:schemeClr val="phClr"><a:tint val="37000"/><a:satMod val="300000"/></a:schemeClr></a:gs><a:gs pos="100000"><a:schemeClr val="phClr"><a:tint val="15000"/><a:satMod val="350000"/></a:schemeClr></a:gs></a:gsLst><a:lin ang="16200000" scaled="1"/></a:gradFill><a:gradFill rotWithShape="1"><a:gsLst><a:gs pos="0"><a:schemeClr val="phClr"><a:shade val="51000"/><a:satMod val="130000"/></a:schemeClr></a:gs><a:gs pos="80000"><a:schemeClr val="phClr"><a:shade val="93000"/><a:satMod val="130000"/></a:schemeClr></a:gs><a:gs pos="100000"><a:schemeClr val="phClr"><a:shade val="94000"/><a:satMod val="135000"/></a:schemeClr></a:gs></a:gsLst><a:lin ang="16200000" scaled="0"/></a:gradFill></a:fillStyleLst>)"
         R"(<a:lnStyleLst><a:ln w="9525" cap="flat" cmpd="sng" algn="ctr"><a:solidFill><a:schemeClr val="phClr"><a:shade val="95000"/><a:satMod val="105000"/></a:schemeClr></a:solidFill><a:prstDash val="solid"/></a:ln><a:ln w="25400" cap="flat" cmpd="sng" algn="ctr"><a:solidFill><a:schemeClr val="phClr"/></a:solidFill><a:prstDash val="solid"/></a:ln><a:ln w="38100" cap="flat" cmpd="sng" algn="ctr"><a:solidFill><a:schemeClr val="phClr"/></a:solidFill><a:prstDash val="solid"/></a:ln></a:lnStyleLst>)"
         R"(<a:effectStyleLst><a:effectStyle><a:effectLst><a:outerShdw blurRad="40000" dist="20000" dir="5400000" rotWithShape="0"><a:srgbClr val="000000"><a:alpha val="38000"/></a:srgbClr></a:outerShdw></a:effectLst></a:effectStyle><a:effectStyle><a:effectLst><a:outerShdw blurRad="40000" dist="23000" dir="5400000" rotWithShape="0"><a:srgbClr val="000000"><a:alpha val="35000"/></a:srgbClr></a:outerShdw></a:effectLst></a:effectStyle><a:effectStyle><a:effectLst><a:outerShdw blurRad="40000" dist="23000" dir="5400000" rotWithShape="0"><a:srgbClr val="000000"><a:alpha val="35000"/></a:srgbClr></a:outerShdw></a:effectLst><a:scene3d><a:camera prst="orthographicFront"><a:rot lat="0" lon="0" rev="0"/></a:camera><a:lightRig rig="threePt" dir="t"><a:rot lat="0" lon="0" rev="1200000"/></a:lightRig></a:scene3d><a:sp3d><a:bevelT w="63500" h="25400"/></a:sp3d></a:effectStyle></a:effectStyleLst>)"
         R"(<a:bgFillStyleLst><a:solidFill><a:schemeClr val="phClr"/></a:solidFill><a:gradFill rotWithShape="1"><a:gsLst><a:gs pos="0"><a:schemeClr val="phClr"><a:tint val="40000"/><a:satMod val="350000"/></a:schemeClr></a:gs><a:gs pos="40000"><a:schemeClr val="phClr"><a:tint val="45000"/><a:shade val="99000"/><a:satMod val="350000"/></a:schemeClr></a:gs><a:gs pos="100000"><a:schemeClr val="phClr"><a:shade val="20000"/><a:satMod val="255000"/></a:schemeClr></a:gs></a:gsLst><a:path path="circle"><a:fillToRect l="50000" t="-80000" r="50000" b="180000"/></a:path></a:gradFill><a:gradFill rotWithShape="1"><a:gsLst><a:gs pos="0"><a:schemeClr val="phClr"><a:tint val="80000"/><a:satMod val="300000"/></a:schemeClr></a:gs><a:gs pos="100000"><a:schemeClr val="phClr"><a:shade val="30000"/><a:satMod val="200000"/></a:schemeClr></a:gs></a:gsLst><a:path path="circle"><a:fillToRect l="50000" t="50000" r="50000" b="50000"/></a:path></a:gradFill></a:bgFillStyleLst></a:fmtScheme></a:themeElements><a:objectDefaults/><a:extraClrSchemeLst/></a:theme>)"
         "\n";
}

// The parts as a zip archive: each deflated, without data descriptors, the
// times left at 1980-01-01 as Excel's readers expect nothing else of them.
class ZipWriter {
public:
  // Offsets are taken from the size of `out`, so it has to be empty at the start and nobody else
  // may append to it until Finish is done.
  explicit ZipWriter(QByteArray &out) : out_(out) {}

  void Add(const char *name, const SheetPiece &part) { Add(name, std::span<const SheetPiece>(&part, 1)); }
  // One part from pieces of one deflate stream, joined as they stand.
  void Add(const char *name, std::span<const SheetPiece> pieces) {
    uLong crc = crc32(0, nullptr, 0);
    uint64_t size = 0;
    uint64_t deflated = 0;
    for (const SheetPiece &piece : pieces) {
      // Combines the checksums from the pieces' lengths alone. The pieces must come in stream
      // order, and only the last may have been finished; a finished one in the middle would end
      // the stream early for a reader.
      crc = crc32_combine(crc, piece.crc, static_cast<z_off_t>(piece.size));
      size += piece.size;
      deflated += piece.deflated.size();
    }
    // Sizes and offsets have 32 bits in these headers. The test comes before anything of this part
    // is written, and also before the narrowing casts below.
    if (size > std::numeric_limits<uint32_t>::max() ||
        static_cast<uint64_t>(out_.size()) + deflated > std::numeric_limits<uint32_t>::max())
      throw XlsxError("delovni zvezek bi bil večji od 4 GiB");
    // The offset is read before the header is appended, so it points at the entry's local header.
    // The name is kept as a view and must live until Finish; ClassXlsx passes literals.
    const Entry entry{name, static_cast<uint32_t>(crc), static_cast<uint32_t>(deflated), static_cast<uint32_t>(size),
                      static_cast<uint32_t>(out_.size())};
    Header(0x04034b50, entry, false);
    for (const SheetPiece &piece : pieces)
      out_.append(piece.deflated.data(), static_cast<qsizetype>(piece.deflated.size()));
    entries_.push_back(entry);
  }

  void Finish() {
    // The central directory repeats each entry with its offset, after all the parts. Nothing may
    // be added after this call.
    const auto directory = static_cast<uint32_t>(out_.size());
    for (const Entry &entry : entries_) Header(0x02014b50, entry, true);
    const auto directorySize = static_cast<uint32_t>(out_.size()) - directory;
    const auto count = static_cast<uint16_t>(entries_.size());
    // The closing record: two disk numbers, the entry count for this disk and in all, the
    // directory's size and start, and the length of a comment, which is 0.
    Put32(0x06054b50);
    Put16(0);
    Put16(0);
    Put16(count);
    Put16(count);
    Put32(directorySize);
    Put32(directory);
    Put16(0);
  }

private:
  struct Entry {
    std::string_view name;
    uint32_t crc;
    uint32_t deflated;
    uint32_t size;
    uint32_t offset;
  };

  void Put16(uint16_t value) {
    // Low byte first whatever the machine's byte order, as zip wants it. The signature 0x04034b50
    // thus comes out as the bytes 50 4B 03 04.
    const std::array<char, 2> bytes = {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
    out_.append(bytes.data(), 2);
  }
  void Put32(uint32_t value) {
    Put16(static_cast<uint16_t>(value & 0xFFFF));
    Put16(static_cast<uint16_t>(value >> 16));
  }

  // A local header, or the central directory's record of the same entry.
  void Header(uint32_t signature, const Entry &entry, bool central) {
    constexpr uint16_t kVersion = 20; // deflate
    constexpr uint16_t kDeflated = 8;
    // A DOS date: years since 1980 in the top seven bits, then the month from bit 5 and the day in
    // the lowest five, so 0 years, month 1, day 1 gives 33.
    constexpr uint16_t k1980January1 = (1 << 5) | 1;
    Put32(signature);
    // The directory's record has one version field more than the local header, and the block of
    // fields after the extra-field length. Everything else is the same in both, in the same order.
    if (central) Put16(kVersion);
    Put16(kVersion);
    Put16(0); // flags
    Put16(kDeflated);
    Put16(0); // time
    Put16(k1980January1);
    Put32(entry.crc);
    Put32(entry.deflated);
    Put32(entry.size);
    Put16(static_cast<uint16_t>(entry.name.size()));
    Put16(0); // extra field
    if (central) {
      Put16(0); // comment
      Put16(0); // disk
      Put16(0); // internal attributes
      Put32(0); // external attributes
      Put32(entry.offset);
    }
    out_.append(entry.name.data(), static_cast<qsizetype>(entry.name.size()));
  }

  QByteArray &out_;
  std::vector<Entry> entries_;
};

// A whole stream in one finished piece. These parts are small, so the default level is used in
// place of the fast one for the results.
SheetPiece SmallPart(const std::string &xml) { return DeflatedPiece(xml, Z_DEFAULT_COMPRESSION, true); }

} // namespace

QByteArray ClassXlsx(const std::vector<ClassRow> &rows, const QDateTime &now) {
  // Counts the questions from the same rows; a caller that already has these counts can pass them
  // to the other overload.
  return ClassXlsx(rows, QuestionExportOf(rows), now);
}

QByteArray ClassXlsx(const std::vector<ClassRow> &rows, const QuestionExport &questions, const QDateTime &now) {
  // Checked before any thread starts, so an oversized list costs no work.
  if (rows.size() > kMaxDataRows)
    throw XlsxError(QStringLiteral("list preglednice sprejme največ %1 rezultatov").arg(kMaxDataRows).toStdString());
  // The sheet's rows written and compressed in chunks on several threads;
  // its start, which needs every column's width, and its end after them.
  // The test's columns only where some row was a test: any other workbook is as it always was.
  const bool withTest = AnyHasTest(rows);
  const size_t columns = withTest ? size_t{kColumnCount} : kPlainColumns;
  const auto chunks = RowChunks(rows.size());
  // One place more at each end, for the sheet's head and its end. The size is fixed before the
  // threads start and each chunk writes only its own place, so they need no lock.
  std::vector<SheetPiece> sheet(chunks.size() + 2);
  RunTogether(chunks.size(), [&](size_t chunk) {
    const auto [begin, end] = chunks[chunk];
    // Index 0 is sheet row 2, below the header; a chunk beginning at index 1000 starts at row
    // 1002.
    sheet[chunk + 1] = WriteRows(std::span(rows).subspan(begin, end - begin), begin + 2, withTest);
  });
  // Leaves out the two places still empty at the ends. The samples follow the order of Col; the
  // columns with an empty one are measured from the rows.
  const auto widths =
      Widths({sheet.begin() + 1, sheet.end() - 1},
             {QString(), QStringLiteral("20. 12. 2026 11:30:05"), QStringLiteral("0:00:00"), QStringLiteral("12"),
              QStringLiteral("12"), QStringLiteral("12,5"), QStringLiteral("100,00"), QStringLiteral("5"),
              QStringLiteral("10 od 10"), QString(), QString(), QString(), QString(), QString()});
  const size_t lastRow = rows.size() + 1;
  // The head is written last but stands first. It ends with a sync flush like the chunks, and only
  // the sheet's end finishes the stream, so even a table without rows gives a complete one.
  sheet.front() = DeflatedPiece(SheetStart(widths, lastRow, columns), kSheetLevel, false);
  sheet.back() = DeflatedPiece(SheetEnd(lastRow, columns), kSheetLevel, true);

  size_t deflated = 0;
  for (const SheetPiece &piece : sheet) deflated += piece.deflated.size();
  QByteArray book;
  // Room for the results sheet and an estimate for the rest; the array grows if the other parts
  // need more.
  book.reserve(static_cast<qsizetype>(deflated) + 8192);
  ZipWriter zip(book);
  zip.Add("[Content_Types].xml", SmallPart(ContentTypes()));
  zip.Add("_rels/.rels", SmallPart(PackageRelationships()));
  zip.Add("xl/_rels/workbook.xml.rels", SmallPart(WorkbookRelationships()));
  zip.Add("xl/worksheets/sheet1.xml", sheet);
  // Kept in an array because Workbook needs the same sheets again, for their names and the number
  // of rows in their filter ranges.
  const std::array<SmallSheet, 3> more = {QuestionSheet(questions), WrongAnswerSheet(questions),
                                          MistakeSheet(questions)};
  zip.Add("xl/worksheets/sheet2.xml", SmallPart(SmallSheetXml(more[0])));
  zip.Add("xl/worksheets/sheet3.xml", SmallPart(SmallSheetXml(more[1])));
  zip.Add("xl/worksheets/sheet4.xml", SmallPart(SmallSheetXml(more[2])));
  zip.Add("xl/workbook.xml", SmallPart(Workbook(lastRow, columns, more)));
  zip.Add("xl/theme/theme1.xml", SmallPart(Theme()));
  zip.Add("xl/styles.xml", SmallPart(Styles()));
  zip.Add("docProps/core.xml", SmallPart(CoreProperties(now)));
  zip.Add("docProps/app.xml", SmallPart(AppProperties()));
  zip.Finish();
  return book;
}

} // namespace kalvero::classview
