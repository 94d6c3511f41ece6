// SPDX-License-Identifier: MIT
#include "text_encoding.h"

#include <iconv.h>

#include <cerrno>
#include <stdexcept>
#include <system_error>

#include "visible_text.h"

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

// Well-formed UTF-8 in cp1250, each character it lacks as one "?".
void AppendConverted(iconv_t cd, std::string_view utf8, std::string &out) {
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  // cp1250 never takes more bytes than UTF-8 does.
  const std::size_t start = out.size();
  out.resize(start + utf8.size());
  char *in = const_cast<char *>(utf8.data());
  std::size_t inLeft = utf8.size();
  char *to = out.data() + start;
  std::size_t toLeft = utf8.size();
  while (inLeft > 0) {
    if (iconv(cd, &in, &inLeft, &to, &toLeft) != static_cast<std::size_t>(-1)) break;
    if (errno != EILSEQ) throw std::system_error(errno, std::generic_category(), "iconv");
    const std::size_t skip = ReadUtf8Character({in, inLeft}).length;
    in += skip;
    inLeft -= skip;
    *to++ = '?';
    --toLeft;
  }
  out.resize(out.size() - toLeft);
}

} // namespace

std::string Cp1250Text(std::string_view utf8) {
  thread_local Converter converter;
  std::string out;
  out.reserve(utf8.size());
  // Each run of well-formed UTF-8 goes to iconv; between runs, each byte
  // that is not UTF-8 is one "?".
  for (std::size_t i = 0; i < utf8.size();) {
    std::size_t end = i;
    while (end < utf8.size()) {
      const Utf8Character character = ReadUtf8Character(utf8.substr(end));
      if (!character.valid) break;
      end += character.length;
    }
    AppendConverted(converter.get(), utf8.substr(i, end - i), out);
    if (end < utf8.size()) {
      out += '?';
      ++end;
    }
    i = end;
  }
  return out;
}

} // namespace kalvero
