/*
 * Checks the life of a database connection: opening, refusal, login parameters, closing and
 * destruction along with the queries and transactions attached to it. The fixture creates a fresh
 * database file for each test, and components are wired up before Open. The last test needs a
 * server and a second process, to show that a plain path is handled by the embedded engine and not
 * passed on to a server.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>

#include "AttachHolder.h"
#include "IBDatabase.h"
#include "IBErrors.h"
#include "IBQuery.h"
#include "IBTransaction.h"
#include "LoopbackServer.h"
#include "Process.h"
#include "TempDir.h"
#include "TestDatabase.h"

using testing::HasSubstr;
using testing::Not;

namespace {

class IBDatabaseTest : public testing::Test {
 protected:
  void SetUp() override { CreateDatabase(path_); }

  // Takes the name separately so that a test can try an empty or missing one with an otherwise
  // complete login.
  void SetLogin(TIBDatabase& database, const std::string& name) {
    database.SetDatabaseName(name);
    database.SetSQLDialect(1);
    database.Params().Add("user_name=wuxa");
    database.Params().Add("password=any");
  }

  // Must stay above path_, whose initialiser uses it; the folder is also destroyed after the path.
  TempDir dir_;
  std::string path_ = dir_.File("test.fdb");
};

TEST_F(IBDatabaseTest, RefusedOpenRaisesAndLeavesTheDatabaseClosed) {
  struct Case {
    std::string name;
    bool byEngine;  // else by this layer
    std::vector<std::string> says;
    std::vector<std::string> saysNot;
  };
  std::string missing = dir_.File("missing.fdb");
  // The empty name is caught by this layer before the engine is asked, with an EIBClientError
  // whose whole text is compared. The missing file is reported by the engine, and the word
  // "network" in its message would mean that a server had been tried.
  const Case cases[] = {
      {"", false, {"Database name is missing"}, {}},
      // The engine's own message; no fall back to a server on this machine.
      {missing, true, {"I/O error during \"open\" operation for file \"" + missing + "\""}, {"network"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TIBDatabase database(nullptr);
    SetLogin(database, c.name);
    try {
      database.Open();
      ADD_FAILURE() << "opened";
    } catch (const EIBInterBaseError& e) {
      // The type of the exception tells who refused, so each catch clause checks it against the
      // row.
      EXPECT_TRUE(c.byEngine) << e.Message();
      for (const auto& part : c.says) EXPECT_THAT(e.Message(), HasSubstr(part));
      for (const auto& part : c.saysNot) EXPECT_THAT(e.Message(), Not(HasSubstr(part)));
    } catch (const EIBClientError& e) {
      EXPECT_FALSE(c.byEngine) << e.Message();
      for (const auto& part : c.says) EXPECT_EQ(e.Message(), part);
    }
    EXPECT_FALSE(database.Connected());
  }
}

TEST_F(IBDatabaseTest, DatabaseNameIsRefusedWhileConnected) {
  TIBDatabase database(nullptr);
  SetLogin(database, path_);
  database.Open();
  EXPECT_THROW(database.SetDatabaseName(dir_.File("other.fdb")), EIBClientError);
  // The refused assignment must leave the old name in place, not just raise.
  EXPECT_EQ(database.DatabaseName(), path_);
  database.Close();
  // Accepted after Close although no such file exists, because setting the name does not open
  // anything.
  database.SetDatabaseName(dir_.File("other.fdb"));
  EXPECT_EQ(database.DatabaseName(), dir_.File("other.fdb"));
}

TEST_F(IBDatabaseTest, LoginComesFromParamsAndNoCharacterSetIsAsked) {
  TIBDatabase database(nullptr);
  database.SetDatabaseName(path_);
  database.SetSQLDialect(1);
  // Parameter names are matched without regard to case; this spelling and PASSWORD must work like
  // user_name and password.
  database.Params().Add("User_Name=kadry");
  database.Params().Add("PASSWORD=whatever");
  database.Params().Add("lc_ctype=WIN1250");  // not a login line: ignored
  TIBTransaction transaction(nullptr);
  transaction.SetDefaultDatabase(&database);
  TIBQuery query(nullptr);
  query.SetDatabase(&database);
  database.Open();
  // Asks the engine about this very connection, so the test sees which login and character set
  // really arrived.
  query.SetSQL(
      "SELECT MON$USER, MON$CHARACTER_SET_ID FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = CURRENT_CONNECTION");
  query.Open();
  // The column is padded with blanks, so only the start is compared; the blank after KADRY rules
  // out a longer name.
  EXPECT_EQ(query.Fields(0).AsString().substr(0, 6), "KADRY ");
  EXPECT_EQ(query.Fields(1).AsInteger(), 0);  // NONE
}

TEST_F(IBDatabaseTest, DatabaseDestroyedFirstLeavesItsQueriesAndTransactionsUsable) {
  // On the heap, so that it can be destroyed before the query and transaction that refer to it.
  auto* database = new TIBDatabase(nullptr);
  SetLogin(*database, path_);
  TIBTransaction transaction(nullptr);
  transaction.SetDefaultDatabase(database);
  TIBQuery query(nullptr);
  query.SetDatabase(database);
  database->Open();
  query.SetSQL("SELECT RDB$RELATION_NAME FROM RDB$RELATIONS");
  query.Open();
  // The query was given no transaction; it takes the one whose default database it shares.
  EXPECT_EQ(query.Transaction(), &transaction);

  // Destruction must close the query, end the transaction and clear both references. A pointer
  // left behind would be used by the calls below, which have to raise an ordinary error instead.
  delete database;
  EXPECT_FALSE(query.Active());
  EXPECT_FALSE(transaction.InTransaction());
  EXPECT_EQ(query.Database(), nullptr);
  EXPECT_EQ(transaction.DefaultDatabase(), nullptr);
  EXPECT_THROW(query.Open(), EIBClientError);
  EXPECT_THROW(transaction.StartTransaction(), EIBClientError);
}

TEST_F(IBDatabaseTest, OwnerDestroysLastCreatedFirstWithEverythingOpen) {
  ExecSql(path_, {"CREATE TABLE T (A INTEGER)"});
  {
    // Owns all four components. Leaving the block destroys them in reverse order, so both queries
    // go first, then the transaction and the database last, while the connection is still open.
    TComponent owner;
    auto* database = new TIBDatabase(&owner);
    SetLogin(*database, path_);
    auto* transaction = new TIBTransaction(&owner);
    transaction->SetDefaultDatabase(database);
    auto* insert = new TIBQuery(&owner);
    insert->SetDatabase(database);
    auto* select = new TIBQuery(&owner);
    select->SetDatabase(database);
    database->Open();
    insert->SetSQL("INSERT INTO T (A) VALUES (1)");
    // Nothing commits this row explicitly; it is found afterwards only if destroying the
    // transaction commits instead of rolling back.
    insert->ExecSQL();
    select->SetSQL("SELECT A FROM T");
    select->Open();
  }
  // The transaction's destruction committed.
  EXPECT_EQ(QueryRows(path_, "SELECT A FROM T"), (std::vector<Row>{{"1"}}));
}

// A server holds the file and listens on the port the attaching process takes
// for its default: were the path not kept to the embedded engine, the client
// library would silently go through that server.
TEST(IBDatabaseHostless, PathIsNeverOpenedThroughAServer) {
  const DbLogin owner{"wuxa", "wuxa-pw", ""};
  LoopbackServer server("sysdba-pw", owner.Password);
  // On another address the fallback would not reach this server, and the test would pass without
  // proving anything.
  if (server.Host() != "127.0.0.1") GTEST_SKIP() << "the server cannot listen where the client would fall back to";
  std::string path = (server.DataFolder() / "held.fdb").string();
  CreateDatabase(server.Dsn(path), owner);
  // Keeps the file open in the server's engine, which is what makes an embedded attach fail below.
  AttachHolder held(server.Dsn(path), owner);

  TempDir dir;
  ProcessSpec attach;
  attach.Args = {ATTACH_HOLDER_PATH, path, owner.User, owner.Password};
  attach.Env = {{"FIREBIRD", server.Root().string()}};
  // Exit status 1 is the wanted result: the attach must fail. Passing through the server would
  // have succeeded, as it did for the holder above.
  EXPECT_EQ(RunProcess(attach, dir.File("attach.log"), std::chrono::seconds(30)), 1);
  // The engine in the child process found the file held by another engine, which shows that it
  // tried to open the path itself.
  EXPECT_THAT(ReadTextFile(dir.File("attach.log")), HasSubstr("Database already opened with engine instance"));
}

}  // namespace
