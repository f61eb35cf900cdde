// The database's code page 1250 bytes as the window shows them: one valid
// UTF-16 character per byte, ASCII unchanged, and back through the iconv
// conversion every byte the code page defines comes out as it went in.

#include <QString>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "Check.h"
#include "CodePage.h"
#include "Cp1250.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const QString text = FromCp1250(bytes);
  FUZZ_CHECK(text.size() == static_cast<qsizetype>(size));
  FUZZ_CHECK(text.isValidUtf16());

  const QByteArray utf8 = text.toUtf8();
  const std::string back = Cp1250FromUtf8(std::string_view(utf8.constData(), utf8.size()));
  FUZZ_CHECK(back.size() == size);
  for (std::size_t i = 0; i < size; ++i) {
    const char16_t c = text[static_cast<qsizetype>(i)].unicode();
    FUZZ_CHECK(c < 0xD800 || c > 0xDFFF);
    if (data[i] < 0x80) FUZZ_CHECK(c == data[i]);
    // The five bytes the code page leaves undefined show as the C1 controls
    // of the same number, which iconv has no byte for.
    if (c >= 0x80 && c <= 0x9F)
      FUZZ_CHECK(c == data[i] && back[i] == '?');
    else
      FUZZ_CHECK(back[i] == bytes[i]);
  }
  return 0;
}
