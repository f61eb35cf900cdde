// The database list filled when the window is shown.

#include "KamoFixture.h"

namespace {

// The tests write the alias and settings files before OpenWindow, because the list is filled and
// failures are reported while the window is being shown.
class AliasListTest : public KamoFixture {};

// One alias file with the names expected in the list, in order, and the texts of the boxes
// expected while it opens, each led by its kind, as in "error: ".
struct AliasCase {
  const char* what;
  const char* aliases;
  std::vector<std::string> listed;
  std::vector<std::string> shown;
};

TEST_F(AliasListTest, ListsEligibleAliasesSorted) {
  const AliasCase cases[] = {
      {"no aliases", "", {}, {}},
      {"user inside a longer text, in the value",
       "[A]\nTYPE=INTRBASE\nSERVER NAME=/x.fdb\nUSER NAME=xwuxay\n", {"A"}, {}},
      {"user in the line's name", "[A]\nTYPE=INTRBASE\nSERVER NAME=/x.fdb\nwuxa_login=no\n", {"A"}, {}},
      {"user in other letter case", "[A]\nTYPE=INTRBASE\nSERVER NAME=/x.fdb\nUSER NAME=WUXA\n", {}, {}},
      {"driver in lower case", "[A]\nTYPE=intrbase\nSERVER NAME=/x.fdb\nUSER NAME=wuxa\n", {}, {}},
      {"driver within a longer name", "[A]\nTYPE=MY_INTRBASE_2\nSERVER NAME=/x.fdb\nUSER NAME=wuxa\n", {"A"}, {}},
      {"another driver with one line or none", "[P]\nTYPE=STANDARD\nPATH=/d\n[Q]\nTYPE=STANDARD\n", {}, {}},
      {"listed in sorted order",
       "[ZETA]\nTYPE=INTRBASE\nS=/z\nU=wuxa\n[alfa]\nTYPE=INTRBASE\nS=/a\nU=wuxa\n[Beta]\nTYPE=INTRBASE\nS=/b\nU=wuxa\n",
       {"alfa", "Beta", "ZETA"}, {}},
      {"five aliases, the third with a single line",
       "[E1]\nTYPE=INTRBASE\nS=/1\nU=wuxa\n[N2]\nTYPE=STANDARD\n[E3]\nTYPE=INTRBASE\nS=/3\n"
       "[E4]\nTYPE=INTRBASE\nS=/4\nU=wuxa\n[E5]\nTYPE=INTRBASE\nS=/5\nU=wuxa\n",
       {"E1"}, {"error: List index out of bounds (1)"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    config.WriteAliases(c.aliases);
    config.WriteSettings();
    // Cleared before the window opens, since opening it may already show a box.
    boxes.shown.clear();
    OpenWindow();
    EXPECT_EQ(Items(), c.listed);
    EXPECT_EQ(boxes.Texts(), c.shown);
    // Nothing is preselected, even when a single alias is listed.
    EXPECT_EQ(form->cmbAlias->ItemIndex(), -1);
    EXPECT_TRUE(form->Visible());
    delete form;
    form = nullptr;
  }
}

// The first line, X=, holds no database path, yet the alias is listed on the strength of its
// second line.
TEST_F(AliasListTest, FirstLineIsNotLookedAtHere) {
  config.WriteAliases("[A]\nTYPE=INTRBASE\nX=\nUSER NAME=wuxa\n");
  config.WriteSettings();
  OpenWindow();
  EXPECT_EQ(Items(), std::vector<std::string>{"A"});
}

TEST_F(AliasListTest, EachShowingAddsTheAliasesAgain) {
  config.WriteAliases(AliasFor("/x.fdb", "B") + AliasFor("/y.fdb", "A"));
  config.WriteSettings();
  OpenWindow();
  form->Widget()->hide();
  form->Show();
  // The second showing does not clear the list, and the names are sorted in among the old ones: A,
  // A, B, B and not A, B, A, B.
  EXPECT_EQ(Items(), (std::vector<std::string>{"A", "A", "B", "B"}));
}

TEST_F(AliasListTest, PutsTheLoginOnTheConnection) {
  config.WriteAliases("");
  config.WriteSettings("password=s3cret\n");
  OpenWindow();
  EXPECT_EQ(form->IBDB->Params().Values("user_name"), "wuxa");
  EXPECT_EQ(form->IBDB->Params().Values("password"), "s3cret");
  EXPECT_FALSE(form->IBDB->LoginPrompt());
}

TEST_F(AliasListTest, ConfigurationFailuresAreShownAndTheWindowStillOpens) {
  struct FailureCase {
    const char* what;
    const char* aliases;  // nullptr: no alias file
    const char* settings;
    mode_t mode;
    std::vector<std::string> mentions;
  };
  const FailureCase cases[] = {
      {"no alias file", nullptr, "password=x\n", 0600, {"aliases.conf"}},
      {"a line outside an alias", "USER NAME=wuxa\n", "password=x\n", 0600, {"aliases.conf", "line 1"}},
      {"settings open to others", "", "password=hidden-word\n", 0644, {"settings.conf", "chmod 600"}},
      {"no password", "", "client_library=libfbclient.so.2\n", 0600, {"settings.conf", "password"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Removes the file left by the previous case; otherwise the case with nullptr would find one.
    std::filesystem::remove(config.Folder() / "aliases.conf");
    if (c.aliases != nullptr) config.WriteAliases(c.aliases);
    config.WriteSettings(c.settings, c.mode);
    boxes.shown.clear();
    OpenWindow();
    // Stops the test here on a mismatch, because the lines below index the first box.
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].kind, ShownBox::Error);
    for (const auto& word : c.mentions) EXPECT_NE(boxes.shown[0].text.find(word), std::string::npos) << boxes.shown[0].text;
    // A settings file that is refused for its mode must not have its password quoted in the
    // message.
    EXPECT_EQ(boxes.shown[0].text.find("hidden-word"), std::string::npos);
    EXPECT_TRUE(form->Visible());
    EXPECT_TRUE(Items().empty());
    delete form;
    form = nullptr;
  }
}

}  // namespace
