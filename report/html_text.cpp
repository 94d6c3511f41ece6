// SPDX-License-Identifier: MIT
#include "html_text.h"

namespace kalvero {

std::string HtmlEscaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
    case '&': out += "&amp;"; break;
    case '<': out += "&lt;"; break;
    case '>': out += "&gt;"; break;
    case '"': out += "&quot;"; break;
    default:
      // Control characters, as on the PDF page: a pasted LF would break the
      // CR LF line ends, an ESC sequence would run in a terminal showing the file.
      out += static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? '?' : c;
      break;
    }
  }
  return out;
}

} // namespace kalvero
