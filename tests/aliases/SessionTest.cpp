/*
 * Checks how the alias list is read from aliases.conf through the shared Session() object, and
 * where the configuration files are looked for. The table-driven tests write one file into the
 * fixture's folder, call GetAliasNames, GetAliasParams and GetAliasDriverName, and compare the
 * results or parts of the error text. Session() is one object for the whole process while the
 * folder changes from test to test, so the expectations hold only if the file is read again for a
 * query, not remembered.
 */
#include "Session.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ConfigFolderFixture.h"
#include "Settings.h"
#include "SysUtils.h"

namespace {

using Lines = std::vector<std::string>;

// A list that already holds a line shows whether a query replaces the content or merely appends to
// it: an appending one would leave "stale line" in front of the expected names.
Lines Filled() { return {"stale line"}; }

TStringList ListOf(const Lines& lines) {
  TStringList list;
  for (const auto& l : lines) list.Add(l);
  return list;
}

struct FormatCase {
  const char* name;
  std::string file;
  // Order matters here, because the comparison is between whole vectors.
  Lines names;          // every alias, in file order
  std::string alias;    // the alias whose details are checked
  std::string driver;
  Lines params;
};

const std::string kLongPath = "/srv/" + std::string(300, 'k') + ".fdb";

// Each row is a file and what the three queries must give for it. A line splits at its first
// equals sign and only the blanks around key and value go: "OPT=a=b = c" has the key OPT and the
// value "a=b = c", inner blanks kept. A # or ; starts a comment only as the first non-blank
// character, so "X=v ; not a comment # either" stays whole. An alias with no TYPE line in upper
// case has an empty driver, which is no error.
const FormatCase kFormatCases[] = {
    {"TypeIsTheDriverOthersAreParams",
     "[KAMO]\nTYPE=INTRBASE\nSERVER NAME=/srv/k.fdb\nUSER NAME=wuxa\n[OTHER]\nTYPE=INTRBASE\n",
     {"KAMO", "OTHER"}, "KAMO", "INTRBASE", {"SERVER NAME=/srv/k.fdb", "USER NAME=wuxa"}},
    {"NamesInFileOrderUnsorted", "[Zeta]\n[alpha]\n[Mid]\nX=1\n", {"Zeta", "alpha", "Mid"},
     "alpha", "", {}},
    {"BlanksTrimmedAroundNameKeyAndValue",
     "  [  KAMO 2  ]  \n  SERVER NAME = /srv/k.fdb  \n\tTYPE\t=\tINTRBASE \n", {"KAMO 2"},
     "KAMO 2", "INTRBASE", {"SERVER NAME=/srv/k.fdb"}},
    {"OnlyUpperCaseTypeIsTheDriver", "[A]\ntype=X\nType=Y\n", {"A"}, "A", "",
     {"type=X", "Type=Y"}},
    {"LineOfThreeHundredCharacters", "[A]\nSERVER NAME=" + kLongPath + "\n", {"A"}, "A", "",
     {"SERVER NAME=" + kLongPath}},
    {"ValuesKeepSemicolonHashAndEquals",
     "[A]\nSERVER NAME=/srv/a;b#c.fdb\nOPT=a=b = c\nX=v ; not a comment # either\n", {"A"}, "A", "",
     {"SERVER NAME=/srv/a;b#c.fdb", "OPT=a=b = c", "X=v ; not a comment # either"}},
    {"CommentsAndBlankLinesSkipped",
     "# top\n; top\n\n   \n[A]\n  # inside\n\t; inside\nX=1\n\t\n[B]\n", {"A", "B"}, "A", "",
     {"X=1"}},
    {"CrLfLines", "[A]\r\nTYPE=INTRBASE\r\nSERVER NAME=/srv/k.fdb\r\n\r\n[B]\r\n", {"A", "B"},
     "A", "INTRBASE", {"SERVER NAME=/srv/k.fdb"}},
    {"LastLineWithoutNewline", "[A]\nX=1", {"A"}, "A", "", {"X=1"}},
    {"BytesKeptAsWritten", "[Kadry \xB3\xF3\x64\xBC]\nSERVER NAME=/srv/\xB9\xE6.fdb\n",
     {"Kadry \xB3\xF3\x64\xBC"}, "Kadry \xB3\xF3\x64\xBC", "", {"SERVER NAME=/srv/\xB9\xE6.fdb"}},
    {"NamesCaseSensitive", "[kamo]\nX=lower\n[KAMO]\nX=upper\n", {"kamo", "KAMO"}, "KAMO", "",
     {"X=upper"}},
};

// GoogleTest finds this by the argument's namespace and prints the case name on a failure instead
// of the raw bytes of the struct, so it must stay in the same namespace as FormatCase.
void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }

// ConfigFolderFixture already derives from testing::Test, so only the parameter interface is
// added; TestWithParam would bring in a second Test base.
class AliasFormat : public ConfigFolderFixture,
                    public ::testing::WithParamInterface<FormatCase> {};

TEST_P(AliasFormat, ListsNamesDriverAndParams) {
  const FormatCase& c = GetParam();
  WriteConfig("aliases.conf", c.file);

  TStringList list = ListOf(Filled());
  Session().GetAliasNames(list);
  EXPECT_EQ(list.Lines(), c.names);

  // Refilled with the stale line, so that the names left by the first query cannot hide a params
  // query that fails to clear the list.
  list = ListOf(Filled());
  Session().GetAliasParams(c.alias, list);
  EXPECT_EQ(list.Lines(), c.params);

  EXPECT_EQ(Session().GetAliasDriverName(c.alias), c.driver);
}

// GoogleTest accepts only letters, digits and underscores in these names, and they must be unique,
// so a new row needs a name without blanks or hyphens.
INSTANTIATE_TEST_SUITE_P(Cases, AliasFormat, ::testing::ValuesIn(kFormatCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct FileFaultCase {
  const char* name;
  std::string file;        // written as aliases.conf
  Lines expected;          // parts the message must hold, besides the path
};

const FileFaultCase kFileFaultCases[] = {
    {"LineOutsideSection", "# c\nSERVER NAME=/srv/k.fdb\n[A]\n",
     {"line 2", "outside an alias section", "SERVER NAME=/srv/k.fdb"}},
    {"LineWithoutEquals", "[A]\nTYPE=INTRBASE\nSERVER NAME /srv/k.fdb\n",
     {"line 3", "without \"=\"", "SERVER NAME /srv/k.fdb"}},
    {"EmptySectionName", "[A]\n[  ]\n", {"line 2", "empty alias name"}},
    {"SecondSectionOfSameName", "[A]\n[B]\n[A]\n", {"line 3", "same alias name"}},
    {"ParameterWithoutName", "[A]\n = x\n", {"line 2", "without a name"}},
    {"SecondTypeLine", "[A]\nTYPE=INTRBASE\nTYPE=OTHER\n", {"line 3", "TYPE"}},
};

void PrintTo(const FileFaultCase& c, std::ostream* os) { *os << c.name; }

class AliasFileFault : public ConfigFolderFixture,
                       public ::testing::WithParamInterface<FileFaultCase> {};

// Every operation reads the file, so every one reports its faults.
TEST_P(AliasFileFault, EveryOperationRaisesEngineErrorNamingFileAndLine) {
  const FileFaultCase& c = GetParam();
  std::string path = WriteConfig("aliases.conf", c.file);
  // Every faulty file has a section [A], so an unknown alias cannot be the reason for the error.
  // In EmptySectionName the fault comes after [A], so a lookup that stopped at its match would
  // miss it and fail here.
  const std::function<void()> calls[] = {
      [] { TStringList l; Session().GetAliasNames(l); },
      [] { TStringList l; Session().GetAliasParams("A", l); },
      [] { Session().GetAliasDriverName("A"); },
  };
  for (const auto& call : calls) {
    try {
      call();
      // Non-fatal, so the remaining operations are still tried after one that raises nothing.
      ADD_FAILURE() << "no error raised";
    } catch (const EDBEngineError& e) {
      EXPECT_NE(e.Message().find(path), std::string::npos) << e.Message();
      for (const auto& part : c.expected)
        EXPECT_NE(e.Message().find(part), std::string::npos) << e.Message();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, AliasFileFault, ::testing::ValuesIn(kFileFaultCases),
                         [](const auto& info) { return std::string(info.param.name); });

class SessionTest : public ConfigFolderFixture {};

TEST_F(SessionTest, MissingOrUnreadableFileRaisesEngineErrorWithReason) {
  // Nothing has been written yet, so the first query meets a missing file. The folder around the
  // path must exist already, since create_directory below makes only the last level.
  std::string path = TSession::ConfigPath();
  TStringList list;
  try {
    Session().GetAliasNames(list);
    ADD_FAILURE() << "no error for a missing file";
  } catch (const EDBEngineError& e) {
    EXPECT_NE(e.Message().find(path), std::string::npos) << e.Message();
    // The system's text for ENOENT; the message has to carry the reason as well as the path.
    EXPECT_NE(e.Message().find("No such file or directory"), std::string::npos) << e.Message();
  }
  // A folder in its place opens but cannot be read, for root too.
  std::filesystem::create_directory(path);
  try {
    Session().GetAliasNames(list);
    ADD_FAILURE() << "no error for an unreadable file";
  } catch (const EDBEngineError& e) {
    EXPECT_NE(e.Message().find(path), std::string::npos) << e.Message();
    EXPECT_NE(e.Message().find("Is a directory"), std::string::npos) << e.Message();
  }
}

TEST_F(SessionTest, UnknownAliasForParamsIsEngineErrorNamingIt) {
  WriteConfig("aliases.conf", "[KAMO]\nX=1\n");
  TStringList list;
  try {
    // Differs from the section [KAMO] only in case, which is enough to make it unknown.
    Session().GetAliasParams("kamo", list);
    ADD_FAILURE() << "no error raised";
  } catch (const EDBEngineError& e) {
    EXPECT_NE(e.Message().find("Unknown alias: kamo"), std::string::npos) << e.Message();
  }
}

TEST_F(SessionTest, UnknownAliasForDriverIsInvalidAliasName) {
  WriteConfig("aliases.conf", "[KAMO]\nTYPE=INTRBASE\n");
  try {
    Session().GetAliasDriverName("NOPE");
    ADD_FAILURE() << "no error raised";
  } catch (const EDatabaseError& e) {
    // The catch clause would also take a derived class, so the exact class is compared by name.
    // The params query reports the same mistake as EDBEngineError with another text.
    EXPECT_STREQ(e.ClassName(), "EDatabaseError");
    EXPECT_EQ(e.Message(), "Invalid alias name NOPE");
  }
}

TEST_F(SessionTest, AliasRemovedAfterListingIsUnknownAtNextUse) {
  std::string path = WriteConfig("aliases.conf", "[A]\nX=1\n[B]\nX=2\n");
  TStringList list;
  Session().GetAliasNames(list);
  // The extra parentheses keep the macro from splitting the braced list at its comma.
  ASSERT_EQ(list.Lines(), (Lines{"A", "B"}));
  // Replaces the file without [B], as if it were edited between listing the aliases and choosing
  // one.
  WriteConfig("aliases.conf", "[A]\nX=1\n");
  EXPECT_THROW(Session().GetAliasParams("B", list), EDBEngineError);
  EXPECT_THROW(Session().GetAliasDriverName("B"), EDatabaseError);
}

TEST_F(SessionTest, DefaultSessionIsNamedDefault) {
  EXPECT_EQ(Session().Name(), "Default");
  // Equal addresses show that two calls give the same object, not two sessions of the same name.
  EXPECT_EQ(&Session(), &Session());
}

// Both files live in one folder that follows the XDG rule.
TEST_F(SessionTest, ConfigPathFollowsXdgRule) {
  // Only an absolute XDG_CONFIG_HOME counts. Unset, empty and relative values fall back to .config
  // under HOME, so "relative/cfg" gives /home/u/.config/kamoadmin-update.
  struct {
    const char* xdg;  // nullptr: unset
    std::string folder;
  } const cases[] = {
      {"/cfg/x", "/cfg/x/kamoadmin-update"},
      {nullptr, "/home/u/.config/kamoadmin-update"},
      {"", "/home/u/.config/kamoadmin-update"},
      {"relative/cfg", "/home/u/.config/kamoadmin-update"},
  };
  // Makes the fallback folder predictable; the fixture's TearDown puts the saved HOME back.
  setenv("HOME", "/home/u", 1);
  for (const auto& c : cases) {
    if (c.xdg)
      setenv("XDG_CONFIG_HOME", c.xdg, 1);
    else
      unsetenv("XDG_CONFIG_HOME");
    // The environment changes with each row, so a path computed once and kept would fail from the
    // second row on.
    EXPECT_EQ(TSession::ConfigPath(), c.folder + "/aliases.conf") << (c.xdg ? c.xdg : "unset");
    EXPECT_EQ(TSettings::FilePath(), c.folder + "/settings.conf") << (c.xdg ? c.xdg : "unset");
  }
}

}  // namespace
