#include "CodePage.h"

#include <iconv.h>

#include <cerrno>
#include <stdexcept>

std::string Cp1250FromUtf8(std::string_view utf8) {
  iconv_t cd = iconv_open("CP1250", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv: CP1250 is not available");
  std::string out(utf8.size(), '\0');
  char* in = const_cast<char*>(utf8.data());
  std::size_t inLeft = utf8.size();
  char* outPtr = out.data();
  std::size_t outLeft = out.size();
  while (inLeft > 0) {
    if (iconv(cd, &in, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1)) break;
    if (errno == EILSEQ || errno == EINVAL) {
      // Skip one character of the source and mark it.
      if (outLeft == 0) break;
      *outPtr++ = '?';
      --outLeft;
      do {
        ++in;
        --inLeft;
      } while (inLeft > 0 && (static_cast<unsigned char>(*in) & 0xC0) == 0x80);
    } else {
      break;  // E2BIG cannot happen: code page 1250 never takes more bytes than UTF-8.
    }
  }
  out.resize(out.size() - outLeft);
  iconv_close(cd);
  return out;
}
