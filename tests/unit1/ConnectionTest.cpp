// START's first stretch: the chosen alias, the connection, other attachments.

#include "AttachHolder.h"
#include "IBDatabase.h"
#include "KamoFixture.h"
#include "LoopbackServer.h"

namespace {

// Drives START against databases in several states and checks the boxes shown and what is left of
// the connection afterwards.
class ConnectionTest : public KamoFixture {};

// The whole expected text for a number of other attachments; the program's own connection is not
// counted in it.
std::string OtherUsersMessage(int others) {
  return "message: " + Cp("Brak możliwości modyfikacji bazy danych") + "\n\r" + Cp("Do bazy podłączonych jest ") +
         std::to_string(others) + Cp(" użytkownik(ów) !!!");
}

TEST_F(ConnectionTest, WaysOutBeforeTheDatabaseIsReached) {
  // One first parameter line and what START makes of it. "SERVER NAME=" has 12 characters, so the
  // path begins with the 13th, and at most 255 characters of it are used.
  struct WayOut {
    const char* what;
    std::string firstLine;  // "-" for an alias without parameter lines
    std::vector<std::string> shown;
    std::string databaseName;  // what the connection was given
  };
  // 281 characters in all, so the name expected on the connection is the slash and 254 letters.
  std::string longPath = "/" + std::string(280, 'p');
  const WayOut cases[] = {
      {"12 characters give an empty path", "SERVER NAME=", {"message: " + Cp("Brak połączenia z bazą danych")}, ""},
      {"13 characters give a path of one", "SERVER NAME=x", {"message: " + Cp("Brak połączenia z bazą danych")}, "x"},
      {"300 characters give 255 of them", "SERVER NAME=" + longPath,
       {"message: " + Cp("Brak połączenia z bazą danych")}, longPath.substr(0, 255)},
      {"a path that does not exist", "SERVER NAME=" + dir.File("missing.fdb"),
       {"message: " + Cp("Brak połączenia z bazą danych")}, dir.File("missing.fdb")},
      // Listing it already failed on its missing second line.
      {"no parameter lines", "-", {"error: List index out of bounds (1)", "error: List index out of bounds (0)"}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    config.WriteAliases(c.firstLine == "-" ? "[KAMO]\nTYPE=INTRBASE\n"
                                           : "[KAMO]\nTYPE=INTRBASE\n" + c.firstLine + "\nUSER NAME=wuxa\n");
    config.WriteSettings();
    boxes.shown.clear();
    // The boxes were cleared before this, so those of the listing and those of START are compared
    // together. For the alias without lines that is index 1 from the listing, then index 0 from
    // START.
    OpenWindow();
    // An alias without lines is not listed; choose it all the same.
    if (form->cmbAlias->Items().Count() == 0) form->cmbAlias->Items().Add("KAMO");
    Choose("KAMO");
    Start();
    EXPECT_EQ(boxes.Texts(), c.shown);
    EXPECT_FALSE(form->IBDB->Connected());
    // The name stays on the connection after a failed attempt, which shows how the path was cut.
    EXPECT_EQ(form->IBDB->DatabaseName(), c.databaseName);
    EXPECT_EQ(form->ProgressBar->Position(), 0);
    delete form;
    form = nullptr;
  }
}

TEST_F(ConnectionTest, AnAliasGoneSinceTheListingIsTheEnginesError) {
  MakeKamo();
  OpenWindow();
  Choose("KAMO");
  // Rewritten after the choice was made: the list still offers KAMO, but START looks the name up
  // again and no longer finds it.
  config.WriteAliases(AliasFor(db, "OTHER"));
  Start();
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].kind, ShownBox::Error);
  EXPECT_NE(boxes.shown[0].text.find("KAMO"), std::string::npos);
  EXPECT_FALSE(form->IBDB->Connected());
}

// A second connection of this process to the same file.
struct ExtraAttachment {
  // Attached from construction until the object goes out of scope; the blocks in the test below
  // set the number of attachments this way.
  explicit ExtraAttachment(const std::string& database) {
    connection.SetDatabaseName(database);
    connection.Params().Add("user_name=wuxa");
    connection.Params().Add("password=x");
    connection.Open();
  }
  TIBDatabase connection{nullptr};
};

TEST_F(ConnectionTest, OtherAttachmentsRefuseTheRunWhileTheMessageIsOpen) {
  MakeKamo();
  OpenWindow();
  Choose("KAMO");
  bool connectedWhileShown = false;
  // Runs while the box is open. The form must still be connected then, and disconnected once START
  // returns.
  boxes.onMessage = [&](const std::string&) { connectedWhileShown = form->IBDB->Connected(); };
  {
    ExtraAttachment second(db);
    Start();
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{OtherUsersMessage(1)});
    EXPECT_TRUE(connectedWhileShown);
    EXPECT_FALSE(form->IBDB->Connected());
    // Joins the second, which is still open, so the count rises to 2.
    ExtraAttachment third(db);
    boxes.shown.clear();
    Start();
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{OtherUsersMessage(2)});
  }
  // Alone again: the run goes on past the check.
  boxes.shown.clear();
  // Both extra attachments ended with the block, and the same window can be started again after
  // the refusals.
  Start();
  EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"message: " + Cp("Modyfikacja bazy danych powiodła się.") + "\n\r"});
}

TEST_F(ConnectionTest, AnotherProcessAttachedThroughAServerIsSeen) {
  LoopbackServer server("masterkey-test", "wuxa-test");
  std::string path = (server.DataFolder() / "kamo.fdb").string();
  DbLogin login{"wuxa", "wuxa-test", ""};
  KamoOptions options;
  // Makes wuxa the owner of the database, which lets that login see the attachments of others.
  options.Login = login;
  CreateKamoDatabase(server.Dsn(path), options);
  config.WriteAliases(AliasFor(server.Dsn(path)));
  config.WriteSettings("password=wuxa-test\n");
  OpenWindow();
  Choose("KAMO");
  {
    // A separate process attached through the same server. It lasts until the end of the block, so
    // the second START finds the database free.
    AttachHolder other(server.Dsn(path), login);
    Start();
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{OtherUsersMessage(1)});
  }
  boxes.shown.clear();
  Start();
  EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"message: " + Cp("Modyfikacja bazy danych powiodła się.") + "\n\r"});
}

TEST_F(ConnectionTest, ALoginThatCannotSeeEveryAttachmentIsRefused) {
  LoopbackServer server("masterkey-test", "wuxa-test");
  std::string path = (server.DataFolder() / "kamo.fdb").string();
  KamoOptions options;
  // A login that is neither owner nor administrator sees just its own attachments in the
  // monitoring tables, so a count taken by wuxa could miss others. START has to refuse with an
  // error instead of going on.
  options.Login = {"SYSDBA", "masterkey-test", ""};  // the owner; wuxa is not
  CreateKamoDatabase(server.Dsn(path), options);
  config.WriteAliases(AliasFor(server.Dsn(path)));
  config.WriteSettings("password=wuxa-test\n");
  OpenWindow();
  Choose("KAMO");
  Start();
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].kind, ShownBox::Error);
  EXPECT_NE(boxes.shown[0].text.find("RDB$ADMIN"), std::string::npos) << boxes.shown[0].text;
  // The error text must not carry the password.
  EXPECT_EQ(boxes.shown[0].text.find("wuxa-test"), std::string::npos);
  // The refusal must not leave a transaction open either.
  EXPECT_FALSE(form->IBTrans->InTransaction());
}

}  // namespace
