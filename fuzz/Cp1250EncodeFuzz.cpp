// The conversion of UTF-8 text into code page 1250 on arbitrary bytes: never
// longer than its input, and for valid UTF-8 one byte per character, each the
// character itself or "?" when the code page lacks it.

#include <QList>
#include <QString>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "Check.h"
#include "CodePage.h"
#include "Cp1250.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view utf8(reinterpret_cast<const char*>(data), size);
  const std::string out = Cp1250FromUtf8(utf8);
  FUZZ_CHECK(out.size() <= size);

  const QByteArray input(utf8.data(), static_cast<qsizetype>(size));
  const QString text = QString::fromUtf8(input);
  if (text.toUtf8() != input) return 0;  // not valid UTF-8

  const QList<uint> chars = text.toUcs4();
  FUZZ_CHECK(out.size() == static_cast<std::size_t>(chars.size()));
  const QList<uint> shown = FromCp1250(out).toUcs4();
  FUZZ_CHECK(shown.size() == chars.size());
  for (qsizetype i = 0; i < chars.size(); ++i) FUZZ_CHECK(shown[i] == chars[i] || shown[i] == uint{'?'});
  return 0;
}
