// SPDX-License-Identifier: MIT
#pragma once

// A small owner of one libharu document: the pupil's PDF report, and the
// class summary of kalvero-razred, which adds pages, an embedded TrueType
// font and measured texts (none of which the report's page uses).
//
// libharu reports failures through a C callback; unwinding a C++ exception
// through its C frames is not safe, so the callback only records the error
// and every wrapper call checks it and throws PdfError afterwards.
// Positions are whole or fractional millimetres from the page's top-left
// corner, converted here once to libharu's points from the bottom-left.

#include <hpdf.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <vector>

namespace kalvero {

// libharu's status codes as error codes ("libharu error 0x1015").
const std::error_category &LibharuErrorCategory();

class PdfError : public std::runtime_error {
public:
  PdfError(std::string_view call, HPDF_STATUS status, HPDF_STATUS detail);
  HPDF_STATUS status() const { return status_; }
  std::error_code code() const;

private:
  HPDF_STATUS status_;
};

struct PdfDate {
  int year, month, day, hour, minute, second;
};

class PdfDocument {
public:
  PdfDocument();

  void SetInfo(HPDF_InfoType type, const std::string &value);
  // Written as D:YYYYMMDDHHmmSS, with no time zone.
  void SetCreationDate(const PdfDate &date);

  // Streams deflated. The report's page stays uncompressed, byte for byte.
  void CompressStreams();

  // A new page, exactly width x height points; what follows is written on
  // it. The font and colour are the page's own: select them again.
  void AddPage(double widthPoints, double heightPoints);

  // Standard Type 1 fonts, not embedded, in libharu's CP1250 encoding.
  // Returns the font's index, in the order of registration.
  int RegisterFont(const char *name);
  // A TrueType font file, embedded with only the glyphs the document uses,
  // taking UTF-8 texts: any script the font covers. Its ToUnicode map is the
  // wrapper's own, which readers take without a warning.
  int RegisterTrueTypeFont(const std::string &path);
  void SelectFont(int index, double sizePoints);
  void SetFillBlack();
  // `text` is already in the selected font's encoding: CP1250 for the
  // standard fonts, UTF-8 for a TrueType one.
  void WriteText(double xMm, double yMm, const std::string &text);
  // How wide `text` prints in the selected font and size.
  double TextWidthMm(const std::string &text);
  // A thin horizontal line in grey, e.g. under a table's header.
  void DrawRule(double fromXMm, double toXMm, double yMm);
  // A filled grey rectangle, e.g. a chart's bar; its top edge at topMm.
  void FillBox(double leftMm, double topMm, double widthMm, double heightMm);

  // The complete document, built in memory.
  std::string Bytes();

private:
  struct ErrorRecord {
    HPDF_STATUS status = HPDF_OK;
    HPDF_STATUS detail = 0;
  };
  static void OnError(HPDF_STATUS status, HPDF_STATUS detail, void *record);
  void Check(std::string_view call, bool ok);

  std::unique_ptr<ErrorRecord> error_ = std::make_unique<ErrorRecord>();
  std::unique_ptr<std::remove_pointer_t<HPDF_Doc>, decltype(&HPDF_Free)> doc_{nullptr, &HPDF_Free};
  HPDF_Page page_ = nullptr;
  double pageHeight_ = 0;
  std::vector<HPDF_Font> fonts_;
  bool utfEncodings_ = false;
};

} // namespace kalvero
