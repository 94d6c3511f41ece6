// SPDX-License-Identifier: MIT
#include "text_encoding.h"

#include <iconv.h>

#include <cerrno>
#include <stdexcept>
#include <system_error>

namespace kalvero {
namespace {

class Converter {
public:
  Converter() : cd_(iconv_open("CP1250", "UTF-8")) {
    if (cd_ == reinterpret_cast<iconv_t>(-1)) throw std::system_error(errno, std::generic_category(), "iconv_open");
  }
  ~Converter() { iconv_close(cd_); }
  Converter(const Converter &) = delete;
  Converter &operator=(const Converter &) = delete;

  iconv_t get() const { return cd_; }

private:
  iconv_t cd_;
};

// How many bytes the character starting at `text` spans, so an
// unconvertible one turns into a single "?". A broken sequence counts only
// the bytes that belong to it.
std::size_t SequenceLength(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text[0]);
  std::size_t length = 1;
  if (lead >= 0xC2 && lead <= 0xDF)
    length = 2;
  else if (lead >= 0xE0 && lead <= 0xEF)
    length = 3;
  else if (lead >= 0xF0 && lead <= 0xF4)
    length = 4;
  std::size_t taken = 1;
  while (taken < length && taken < text.size() && (static_cast<unsigned char>(text[taken]) & 0xC0) == 0x80) ++taken;
  return taken;
}

} // namespace

std::string Cp1250Text(std::string_view utf8) {
  thread_local Converter converter;
  iconv(converter.get(), nullptr, nullptr, nullptr, nullptr);

  // cp1250 never takes more bytes than UTF-8 does.
  std::string out(utf8.size(), '\0');
  char *in = const_cast<char *>(utf8.data());
  std::size_t inLeft = utf8.size();
  char *to = out.data();
  std::size_t toLeft = out.size();
  while (inLeft > 0) {
    if (iconv(converter.get(), &in, &inLeft, &to, &toLeft) != static_cast<std::size_t>(-1)) break;
    if (errno != EILSEQ && errno != EINVAL) throw std::system_error(errno, std::generic_category(), "iconv");
    // A character cp1250 lacks, a broken sequence, or one cut off at the end.
    const std::size_t skip = SequenceLength({in, inLeft});
    in += skip;
    inLeft -= skip;
    *to++ = '?';
    --toLeft;
  }
  out.resize(out.size() - toLeft);
  return out;
}

} // namespace kalvero
