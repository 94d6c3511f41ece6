// SPDX-License-Identifier: MIT
#pragma once

// The characters a file name may not hold, the one list of them: control
// characters, and what a Linux or Windows file system (a Samba share)
// refuses: / \ : * ? " < > |. A name made from a pupil's typed text puts
// "_" in their place.

namespace kalvero {

// `code` is a character's code point, so the window's UTF-16 text and the
// result file's UTF-8 bytes ask the same question.
constexpr bool RefusedInFileNames(char32_t code) {
  if (code < 0x20 || code == 0x7F) return true;
  switch (code) {
  case U'/':
  case U'\\':
  case U':':
  case U'*':
  case U'?':
  case U'"':
  case U'<':
  case U'>':
  case U'|': return true;
  default: return false;
  }
}

} // namespace kalvero
