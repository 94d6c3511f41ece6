// SPDX-License-Identifier: MIT
#include "pdf_document.h"

#include <hpdf_doc.h>
#include <hpdf_objects.h>
#include <hpdf_streams.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace kalvero {
namespace {

// Builds one libharu document and hands it out as bytes. Each wrapper method makes its libharu
// call first and passes the result to Check, which turns a failure recorded by the OnError
// callback into a PdfError. Pages, fonts and the current page height are shared state: AddPage
// must come before text or drawing, a font must be registered before SelectFont, and a font
// selected before text is written or measured. The helpers here build what libharu's own calls do
// not give: UTF-16 info strings and an identity ToUnicode map.
constexpr double kPointsPerMm = 72.0 / 25.4;

// The casts match the %lX and %lu conversions, whatever integer type HPDF_STATUS is.
std::string ErrorText(std::string_view call, HPDF_STATUS status, HPDF_STATUS detail) {
  char code[48];
  std::snprintf(code, sizeof code, " failed: libharu error 0x%04lX, detail %lu", static_cast<unsigned long>(status),
                static_cast<unsigned long>(detail));
  return std::string(call) + code;
}

bool IsAscii(std::string_view text) {
  for (const char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

// UTF-8 as UTF-16BE with its byte-order mark, the form PDF readers take for
// text strings beyond PDFDocEncoding. A broken sequence becomes U+FFFD.
std::string Utf16BigEndian(std::string_view utf8) {
  // The byte-order mark comes first because it tells a reader that the string is UTF-16BE and not
  // PDFDocEncoding.
  std::string out = "\xFE\xFF";
  const auto put = [&out](std::uint32_t unit) {
    out += static_cast<char>(unit >> 8);
    out += static_cast<char>(unit & 0xFF);
  };
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    // The lead byte's high bits give the sequence length; 0 marks a byte that cannot start a
    // sequence. For "č" (C4 8D) the length is 2, the lead keeps 0x04, and the loop below makes
    // 0x04 << 6 | 0x0D = 0x10D.
    const int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    std::uint32_t code = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
    // The length is checked against the end of the text before the loop reads continuation bytes,
    // so a sequence cut off at the end is not read past.
    bool valid = length > 0 && i + length <= utf8.size();
    for (int k = 1; valid && k < length; ++k) {
      const auto next = static_cast<unsigned char>(utf8[i + k]);
      valid = (next & 0xC0) == 0x80;
      code = code << 6 | (next & 0x3F);
    }
    // Surrogate values are refused because in UTF-16 they stand only as halves of a pair.
    if (!valid || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
      put(0xFFFD);
      // Only one byte is skipped, so the character after a broken sequence is still read: C4
      // followed by "A" gives U+FFFD and then "A".
      ++i;
      continue;
    }
    // Characters beyond the BMP take two units. U+1F600 becomes 0xF600 after the subtraction; its
    // upper bits 0x3D give D83D and its lower ten bits 0x200 give DE00.
    if (code >= 0x10000) {
      code -= 0x10000;
      put(0xD800 | code >> 10);
      put(0xDC00 | (code & 0x3FF));
    } else {
      put(code);
    }
    i += length;
  }
  return out;
}

// The keys must be the ones libharu itself writes, since SetInfo replaces the entry libharu made
// under the same key. Types that are not listed give nullptr, which SetInfo tests for.
const char *InfoKey(HPDF_InfoType type) {
  switch (type) {
  case HPDF_INFO_TITLE: return "Title";
  case HPDF_INFO_AUTHOR: return "Author";
  case HPDF_INFO_CREATOR: return "Creator";
  case HPDF_INFO_PRODUCER: return "Producer";
  case HPDF_INFO_SUBJECT: return "Subject";
  case HPDF_INFO_KEYWORDS: return "Keywords";
  default: return nullptr;
  }
}

// Lets a libharu status travel as a std::error_code; PdfError::code() pairs the two.
class LibharuCategory final : public std::error_category {
public:
  const char *name() const noexcept override { return "libharu"; }
  std::string message(int status) const override {
    char text[32];
    std::snprintf(text, sizeof text, "libharu error 0x%04X", static_cast<unsigned>(status));
    return text;
  }
};

// libharu gives a TrueType font under its UTF-8 encoding the encoding's own
// CMap as its ToUnicode map: code ranges to CIDs (begincidrange), which a
// ToUnicode map may not hold, so readers warn and may lose the text. The
// font's codes are the characters' own UTF-16 values (Identity-H, one code
// per BMP character), so the right map is the identity, written in ranges
// that change in their last byte only, at most 100 to a block, surrogates
// left out.
std::string IdentityToUnicodeCMap() {
  // Ranges are gathered apart from the text because a block's count stands before its entries and
  // is known only when the block is full.
  std::string ranges;
  int inBlock = 0;
  std::string text = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                     "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                     "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                     "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
  const auto flush = [&] {
    // Keeps an empty block out of the map if the last full block ended exactly with the last
    // range.
    if (inBlock == 0) return;
    text += std::to_string(inBlock) + " beginbfrange\n" + ranges + "endbfrange\n";
    ranges.clear();
    inBlock = 0;
  };
  // One range for each high byte, e.g. <0100> <01FF> <0100>. Without the eight surrogate rows 248
  // ranges remain, in blocks of 100, 100 and 48.
  for (unsigned high = 0; high <= 0xFF; ++high) {
    if (high >= 0xD8 && high <= 0xDF) continue;
    char line[32];
    std::snprintf(line, sizeof line, "<%02X00> <%02XFF> <%02X00>\n", high, high, high);
    ranges += line;
    if (++inBlock == 100) flush();
  }
  // Writes the last, partly filled block.
  flush();
  text += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
  return text;
}

} // namespace

// Error categories compare by address, so all codes have to refer to this one static object.
const std::error_category &LibharuErrorCategory() {
  static const LibharuCategory category;
  return category;
}

// The status is kept beside the message so that callers can compare it without parsing text.
PdfError::PdfError(std::string_view call, HPDF_STATUS status, HPDF_STATUS detail)
    : std::runtime_error(ErrorText(call, status, detail)), status_(status) {}

std::error_code PdfError::code() const { return {static_cast<int>(status_), LibharuErrorCategory()}; }

// Keeps only the first failure, which is the cause; later ones may merely follow from it. The
// record is never reset, so after one failure each later Check on this document throws with that
// same first status.
void PdfDocument::OnError(HPDF_STATUS status, HPDF_STATUS detail, void *record) {
  auto *error = static_cast<ErrorRecord *>(record);
  if (error->status == HPDF_OK) *error = {status, detail};
}

// The libharu call is evaluated as an argument, so the callback has already run when the record is
// read here. The second test catches a call that reports failure by its result alone; the status
// then comes from the document.
void PdfDocument::Check(std::string_view call, bool ok) {
  if (error_->status != HPDF_OK) throw PdfError(call, error_->status, error_->detail);
  if (!ok) throw PdfError(call, HPDF_GetError(doc_.get()), HPDF_GetErrorDetail(doc_.get()));
}

PdfDocument::PdfDocument() {
  // libharu keeps the record's address for the document's whole life. The record is on the heap,
  // and error_ is declared before doc_, so it is destroyed after HPDF_Free has run.
  doc_.reset(HPDF_New(&PdfDocument::OnError, error_.get()));
  // Without a document there is nothing to ask for a status, so an allocation failure is reported
  // directly.
  if (!doc_) throw PdfError("HPDF_New", HPDF_FAILD_TO_ALLOC_MEM, 0);
  Check("HPDF_SetCompressionMode", HPDF_SetCompressionMode(doc_.get(), HPDF_COMP_NONE) == HPDF_OK);
}

void PdfDocument::SetInfo(HPDF_InfoType type, const std::string &value) {
  // libharu would write the UTF-8 bytes as they are, which a reader takes
  // for PDFDocEncoding ("uÄilnica"); beyond ASCII the value goes in
  // as a UTF-16 string, a hex string in the file.
  const char *key = InfoKey(type);
  if (IsAscii(value) || key == nullptr) {
    Check("HPDF_SetInfoAttr", HPDF_SetInfoAttr(doc_.get(), type, value.c_str()) == HPDF_OK);
    return;
  }
  // The placeholder makes libharu create its information dictionary.
  Check("HPDF_SetInfoAttr", HPDF_SetInfoAttr(doc_.get(), type, "") == HPDF_OK);
  // Not const, because HPDF_Binary_New takes a pointer to mutable bytes.
  std::string text = Utf16BigEndian(value); // libharu copies it
  HPDF_Binary binary =
      HPDF_Binary_New(doc_->mmgr, reinterpret_cast<HPDF_BYTE *>(text.data()), static_cast<HPDF_UINT>(text.size()));
  Check("HPDF_Binary_New", binary != nullptr);
  // Replaces the empty placeholder under the same key; the dictionary then owns the binary object.
  Check("HPDF_Dict_Add", HPDF_Dict_Add(doc_->info, key, binary) == HPDF_OK);
}

void PdfDocument::SetCreationDate(const PdfDate &date) {
  // ind ' ' is libharu's "no time zone": nothing follows the seconds.
  HPDF_Date value{date.year, date.month, date.day, date.hour, date.minute, date.second, ' ', 0, 0};
  Check("HPDF_SetInfoDateAttr", HPDF_SetInfoDateAttr(doc_.get(), HPDF_INFO_CREATION_DATE, value) == HPDF_OK);
}

// libharu applies the mode to a page's content when the page is added, so this has to be called
// before AddPage.
void PdfDocument::CompressStreams() {
  Check("HPDF_SetCompressionMode", HPDF_SetCompressionMode(doc_.get(), HPDF_COMP_ALL) == HPDF_OK);
}

void PdfDocument::AddPage(double widthPoints, double heightPoints) {
  page_ = HPDF_AddPage(doc_.get());
  Check("HPDF_AddPage", page_ != nullptr);
  // Set directly: libharu's own A4 is 595.276 x 841.89 points.
  Check("HPDF_Page_SetWidth", HPDF_Page_SetWidth(page_, static_cast<HPDF_REAL>(widthPoints)) == HPDF_OK);
  Check("HPDF_Page_SetHeight", HPDF_Page_SetHeight(page_, static_cast<HPDF_REAL>(heightPoints)) == HPDF_OK);
  // All conversions from top-left millimetres subtract from this height, so it has to follow the
  // current page.
  pageHeight_ = heightPoints;
}

// The font belongs to the document; fonts_ holds only the pointer, and the index returned stays
// valid because entries are never removed.
int PdfDocument::RegisterFont(const char *name) {
  HPDF_Font font = HPDF_GetFont(doc_.get(), name, "CP1250");
  Check("HPDF_GetFont", font != nullptr);
  fonts_.push_back(font);
  return static_cast<int>(fonts_.size()) - 1;
}

int PdfDocument::RegisterTrueTypeFont(const std::string &path) {
  // The UTF-8 encoder has to exist before HPDF_GetFont asks for it, and libharu refuses to
  // register it twice, hence the flag.
  if (!utfEncodings_) {
    Check("HPDF_UseUTFEncodings", HPDF_UseUTFEncodings(doc_.get()) == HPDF_OK);
    utfEncodings_ = true;
  }
  const char *name = HPDF_LoadTTFontFromFile(doc_.get(), path.c_str(), HPDF_TRUE);
  Check("HPDF_LoadTTFontFromFile", name != nullptr);
  HPDF_Font font = HPDF_GetFont(doc_.get(), name, "UTF-8");
  Check("HPDF_GetFont", font != nullptr);
  // The map libharu made is rewritten in place, so the font keeps its one
  // ToUnicode object and the deflate that the font's streams get.
  auto *toUnicode = static_cast<HPDF_Dict>(HPDF_Dict_GetItem(font, "ToUnicode", HPDF_OCLASS_DICT));
  Check("HPDF_Dict_GetItem", toUnicode != nullptr && toUnicode->stream != nullptr);
  // Empties the stream first; otherwise the new map would be appended to libharu's.
  HPDF_MemStream_FreeData(toUnicode->stream);
  Check("HPDF_Stream_WriteStr", HPDF_Stream_WriteStr(toUnicode->stream, IdentityToUnicodeCMap().c_str()) == HPDF_OK);
  // These entries repeat what the CMap text says about itself (Adobe, UCS, supplement 0 and the
  // name), so a change in IdentityToUnicodeCMap has to be made here too.
  HPDF_Dict system = HPDF_Dict_New(toUnicode->mmgr);
  Check("HPDF_Dict_New", system != nullptr);
  Check("HPDF_Dict_Add", HPDF_Dict_Add(toUnicode, "CIDSystemInfo", system) == HPDF_OK);
  Check("HPDF_Dict_Add",
        HPDF_Dict_Add(system, "Registry", HPDF_String_New(toUnicode->mmgr, "Adobe", nullptr)) == HPDF_OK &&
            HPDF_Dict_Add(system, "Ordering", HPDF_String_New(toUnicode->mmgr, "UCS", nullptr)) == HPDF_OK &&
            HPDF_Dict_AddNumber(system, "Supplement", 0) == HPDF_OK);
  Check("HPDF_Dict_AddName", HPDF_Dict_AddName(toUnicode, "CMapName", "Adobe-Identity-UCS") == HPDF_OK);
  fonts_.push_back(font);
  return static_cast<int>(fonts_.size()) - 1;
}

void PdfDocument::SelectFont(int index, double sizePoints) {
  // Thrown directly and not through Check: nothing is recorded, so the document stays usable after
  // a wrong index.
  if (index < 0 || static_cast<std::size_t>(index) >= fonts_.size()) {
    throw PdfError("HPDF_Page_SetFontAndSize", HPDF_PAGE_INVALID_FONT, 0);
  }
  Check("HPDF_Page_SetFontAndSize", HPDF_Page_SetFontAndSize(page_, fonts_[static_cast<std::size_t>(index)],
                                                             static_cast<HPDF_REAL>(sizePoints)) == HPDF_OK);
}

void PdfDocument::SetFillBlack() { Check("HPDF_Page_SetRGBFill", HPDF_Page_SetRGBFill(page_, 0, 0, 0) == HPDF_OK); }

void PdfDocument::WriteText(double xMm, double yMm, const std::string &text) {
  const auto x = static_cast<HPDF_REAL>(xMm * kPointsPerMm);
  // PDF's y axis points up. On a page 841.89 points high, yMm = 25.4 is 72 points from the top and
  // gives 769.89, the text's baseline.
  const auto y = static_cast<HPDF_REAL>(pageHeight_ - yMm * kPointsPerMm);
  Check("HPDF_Page_BeginText", HPDF_Page_BeginText(page_) == HPDF_OK);
  Check("HPDF_Page_TextOut", HPDF_Page_TextOut(page_, x, y, text.c_str()) == HPDF_OK);
  Check("HPDF_Page_EndText", HPDF_Page_EndText(page_) == HPDF_OK);
}

double PdfDocument::TextWidthMm(const std::string &text) {
  const HPDF_REAL width = HPDF_Page_TextWidth(page_, text.c_str());
  // A width has no failure value to compare, as 0 is right for an empty text, so only the
  // callback's record is tested.
  Check("HPDF_Page_TextWidth", true);
  return width / kPointsPerMm;
}

void PdfDocument::DrawRule(double fromXMm, double toXMm, double yMm) {
  const auto y = static_cast<HPDF_REAL>(pageHeight_ - yMm * kPointsPerMm);
  // Saving and restoring the graphics state keeps the grey and the line width from reaching later
  // drawing. Both are set before MoveTo, because libharu accepts no such changes once a path has
  // begun.
  Check("HPDF_Page_GSave", HPDF_Page_GSave(page_) == HPDF_OK);
  Check("HPDF_Page_SetGrayStroke", HPDF_Page_SetGrayStroke(page_, 0.6F) == HPDF_OK);
  Check("HPDF_Page_SetLineWidth", HPDF_Page_SetLineWidth(page_, 0.5F) == HPDF_OK);
  Check("HPDF_Page_MoveTo", HPDF_Page_MoveTo(page_, static_cast<HPDF_REAL>(fromXMm * kPointsPerMm), y) == HPDF_OK);
  Check("HPDF_Page_LineTo", HPDF_Page_LineTo(page_, static_cast<HPDF_REAL>(toXMm * kPointsPerMm), y) == HPDF_OK);
  Check("HPDF_Page_Stroke", HPDF_Page_Stroke(page_) == HPDF_OK);
  Check("HPDF_Page_GRestore", HPDF_Page_GRestore(page_) == HPDF_OK);
}

void PdfDocument::FillBox(double leftMm, double topMm, double widthMm, double heightMm) {
  // Without the save and restore, the grey fill would also colour the text written after the box.
  Check("HPDF_Page_GSave", HPDF_Page_GSave(page_) == HPDF_OK);
  Check("HPDF_Page_SetGrayFill", HPDF_Page_SetGrayFill(page_, 0.55F) == HPDF_OK);
  // A PDF rectangle starts at its lower-left corner, so the height is added to the top edge: topMm
  // 10 and heightMm 5 put that corner 15 mm, about 42.5 points, below the page's top.
  Check("HPDF_Page_Rectangle",
        HPDF_Page_Rectangle(page_, static_cast<HPDF_REAL>(leftMm * kPointsPerMm),
                            static_cast<HPDF_REAL>(pageHeight_ - (topMm + heightMm) * kPointsPerMm),
                            static_cast<HPDF_REAL>(widthMm * kPointsPerMm),
                            static_cast<HPDF_REAL>(heightMm * kPointsPerMm)) == HPDF_OK);
  Check("HPDF_Page_Fill", HPDF_Page_Fill(page_) == HPDF_OK);
  Check("HPDF_Page_GRestore", HPDF_Page_GRestore(page_) == HPDF_OK);
}

std::string PdfDocument::Bytes() {
  Check("HPDF_SaveToStream", HPDF_SaveToStream(doc_.get()) == HPDF_OK);
  HPDF_UINT32 size = HPDF_GetStreamSize(doc_.get());
  std::string bytes(size, '\0');
  // Moves the read position to the start of the stream, so the read below gets the whole document.
  Check("HPDF_ResetStream", HPDF_ResetStream(doc_.get()) == HPDF_OK);
  // Read exactly what was written: asking for more would report the end of
  // the stream as an error.
  Check("HPDF_ReadFromStream",
        size == 0 || HPDF_ReadFromStream(doc_.get(), reinterpret_cast<HPDF_BYTE *>(bytes.data()), &size) == HPDF_OK);
  // HPDF_ReadFromStream sets size to the number of bytes it delivered, and the string is fitted to
  // that.
  bytes.resize(size);
  return bytes;
}

} // namespace kalvero
