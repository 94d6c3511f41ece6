// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "pdf_document.h"
#include "row_names.h"
#include "run_program.h"

namespace kalvero {
namespace {

// libharu's own failures come back as PdfError naming the call, and the
// document is still freed cleanly afterwards.
struct MisuseCase {
  const char *name;
  std::function<void(PdfDocument &)> misuse;
  // The libharu function that the error text must begin with.
  std::string call;
};
void PrintTo(const MisuseCase &c, std::ostream *os) { *os << c.name; }

class PdfDocumentErrors : public ::testing::TestWithParam<MisuseCase> {};

TEST_P(PdfDocumentErrors, BecomePdfError) {
  PdfDocument doc;
  // The page comes first so that font selection and text output fail for the row's own reason, not
  // for want of a page.
  doc.AddPage(842, 595);
  try {
    GetParam().misuse(doc);
    // Reached only when the misuse throws nothing.
    FAIL() << "no error";
  } catch (const PdfError &error) {
    EXPECT_NE(error.status(), static_cast<HPDF_STATUS>(HPDF_OK));
    // rfind from position 0 finds the prefix only at the start; the error number after 0x is left
    // open.
    EXPECT_EQ(std::string(error.what()).rfind(GetParam().call + " failed: libharu error 0x", 0), 0u) << error.what();
  }
}

// ZeroFontSize registers a valid font first, so only the size can be refused.
INSTANTIATE_TEST_SUITE_P(
    Misuse, PdfDocumentErrors,
    ::testing::Values(
        MisuseCase{"UnknownFont", [](PdfDocument &doc) { doc.RegisterFont("Helvetica-Wide"); }, "HPDF_GetFont"},
        MisuseCase{"ZeroFontSize", [](PdfDocument &doc) { doc.SelectFont(doc.RegisterFont("Courier"), 0); },
                   "HPDF_Page_SetFontAndSize"},
        MisuseCase{"TextBeforeAnyFont", [](PdfDocument &doc) { doc.WriteText(20, 20, "x"); }, "HPDF_Page_TextOut"}),
    testing::RowName());

// An embedded TrueType font's ToUnicode map as libharu writes it holds CID
// ranges, which readers refuse ("Invalid 'begincidrange' operator"); the
// wrapper's map reads clean, with its streams deflated or not, and gives
// the texts back whole.
TEST(PdfDocumentTrueType, ItsMapsReadWithoutAWarning) {
  for (const bool compressed : {false, true}) {
    SCOPED_TRACE(compressed ? "deflated" : "plain");
    PdfDocument doc;
    if (compressed) doc.CompressStreams();
    const int plain = doc.RegisterTrueTypeFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    const int bold = doc.RegisterTrueTypeFont("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");
    doc.AddPage(595, 842);
    doc.SelectFont(bold, 14);
    doc.WriteText(20, 20, "Pretvorbe merskih enot – čšž ČŠŽ");
    doc.SelectFont(plain, 10);
    doc.WriteText(20, 30, "Љубица Ωμέγα, 1,5 €");
    const testing::TemporaryDirectory folder;
    const std::filesystem::path file = folder.path() / "pisava.pdf";
    testing::WriteFile(file, doc.Bytes());
    EXPECT_EQ(testing::PdfReadersProblems(file), "");
    const testing::ProgramRun text = testing::RunProgram({"pdftotext", file.string(), "-"});
    EXPECT_EQ(text.output, "Pretvorbe merskih enot – čšž ČŠŽ\nЉубица Ωμέγα, 1,5 €\n\n\f");
  }
}

} // namespace
} // namespace kalvero
