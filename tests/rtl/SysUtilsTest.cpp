/*
 * Checks the text helpers with tables of input and expected output: program titles, full stops
 * after messages, the report for an unhandled exception, and one-based substrings.
 */
#include <gtest/gtest.h>

#include "SysUtils.h"

namespace {

struct TextCase {
  const char* input;
  const char* expected;
};

TEST(TitleFromProgramPath, FollowsTheFileName) {
  // The name starts after the last slash or backslash and ends at its first dot, so "db.fix.exe"
  // gives "db" and ".hidden" gives nothing. Letters after the first become lower case.
  const TextCase cases[] = {
      {"D:\\Tools\\DBFIX.EXE", "Dbfix"},
      {"D:\\Tools\\db.fix.exe", "db"},  // the first character keeps its case
      {"/usr/local/bin/kamoadmin-update", "kamoadmin-update"},
      {"/opt/x/KamoAdmin.Update.bin", "Kamoadmin"},
      {"relative", "relative"},
      {"/a/b/.hidden", ""},
      {"a/b\\c/ZZ", "Zz"},
  };
  for (const auto& c : cases) EXPECT_EQ(TitleFromProgramPath(c.input), c.expected) << c.input;
}

TEST(DefaultHandlerText, AppendsAFullStopAfterBytesAboveIt) {
  // The last byte decides: above "." (0x2E) a stop is added. "/" is 0x2F and gets one; "-" is 0x2D
  // and does not.
  const TextCase cases[] = {
      {"", ""},           {"ends in a letter", "ends in a letter."},
      {"digit 7", "digit 7."}, {"question?", "question?."},
      {"done.", "done."}, {"loud!", "loud!"},
      {"comma,", "comma,"}, {"dash-", "dash-"},
      {"paren)", "paren)"}, {"blank ", "blank "},
      {"line\r\n", "line\r\n"}, {"slash/", "slash/."},
      {"\xB9", "\xB9."},  // a byte above 127 sorts above "."
  };
  for (const auto& c : cases) EXPECT_EQ(DefaultHandlerText(c.input), c.expected) << c.input;
}

TEST(TopLevelText, AppendsAFullStopUnlessThereIsOne) {
  // Here only a final "." counts, so "a!" becomes "a!." although the function above leaves "loud!"
  // alone.
  const TextCase cases[] = {{"", ""}, {"a", "a."}, {"a.", "a."}, {"a!", "a!."}, {"a ", "a ."}};
  for (const auto& c : cases) EXPECT_EQ(TopLevelText(c.input), c.expected) << c.input;
}

[[gnu::noinline]] void RaiseHere() { throw EAbort("stopped"); }

TEST(ApplicationErrorText, NamesClassModuleOffsetAndMessage) {
  try {
    RaiseHere();
    FAIL();
  } catch (const Exception& e) {
    std::string text = ApplicationErrorText(e);
    const std::string prefix = "Exception EAbort in module rtl_tests at ";
    ASSERT_EQ(text.substr(0, prefix.size()), prefix) << text;
    // The offset changes from build to build, so only its form is checked: eight upper-case hex
    // digits, not all zero.
    std::string offset = text.substr(prefix.size(), 8);
    EXPECT_EQ(offset.find_first_not_of("0123456789ABCDEF"), std::string::npos) << offset;
    EXPECT_NE(offset, "00000000");
    EXPECT_EQ(text.substr(prefix.size() + 8), ".\r\nstopped.\r\n");
  }
}

TEST(Copy, TakesAPartFromAOneBasedPosition) {
  // "SERVER NAME=" has 12 characters, so the value starts at position 13.
  EXPECT_EQ(Copy("SERVER NAME=/srv/k.fdb", 13, 255), "/srv/k.fdb");
  EXPECT_EQ(Copy("123456789012", 13, 255), "");
  EXPECT_EQ(Copy("1234567890123", 13, 255), "3");
  // 288 characters follow the prefix; the count cuts them to 255.
  std::string longLine = "SERVER NAME=" + std::string(288, 'x');
  EXPECT_EQ(Copy(longLine, 13, 255).size(), 255u);
}

}  // namespace
