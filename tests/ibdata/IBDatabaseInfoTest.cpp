/*
 * Checks the list of attached users that TIBDatabaseInfo reads from a connected database. The
 * first test opens a local file and sees the attachments of its own process come and go; the
 * second goes through a server, where another process is attached too and the login's rights
 * decide between a list and an error. Login fills in the name and parameters, which must happen
 * before Open.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "AttachHolder.h"
#include "IBDatabase.h"
#include "IBDatabaseInfo.h"
#include "IBErrors.h"
#include "IBTransaction.h"
#include "LoopbackServer.h"
#include "TempDir.h"
#include "TestDatabase.h"

using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

namespace {

// The tests fix who is attached, not in which order they are listed, so multi-name results are
// sorted before comparison.
std::vector<std::string> Sorted(const TStringList& list) {
  std::vector<std::string> lines = list.Lines();
  std::sort(lines.begin(), lines.end());
  return lines;
}

void Login(TIBDatabase& database, const std::string& name, const DbLogin& login) {
  database.SetDatabaseName(name);
  database.SetSQLDialect(1);
  database.Params().Add("user_name=" + login.User);
  database.Params().Add("password=" + login.Password);
  // Without a role the line is left out altogether, not sent with an empty value.
  if (!login.Role.empty()) database.Params().Add("sql_role_name=" + login.Role);
}

TEST(IBDatabaseInfo, ListsThisProcessesAttachmentsAfreshWithoutTheProgramsTransaction) {
  TempDir dir;
  std::string path = dir.File("test.fdb");
  CreateDatabase(path);
  TIBDatabase database(nullptr);
  Login(database, path, {});
  TIBTransaction transaction(nullptr);
  transaction.SetDefaultDatabase(&database);
  TIBDatabaseInfo info(nullptr);
  info.SetDatabase(&database);

  EXPECT_THROW(info.UserNames(), EIBClientError);  // not connected
  database.Open();
  EXPECT_THAT(info.UserNames().Lines(), ElementsAre("WUXA"));
  {
    // Lives only in this block: its destruction closes the attachment, and the next listing must
    // no longer show KADRY. The login name is given in lower case and listed in upper case.
    TIBDatabase second(nullptr);
    Login(second, path, {"kadry", "x", ""});
    second.Open();
    EXPECT_THAT(Sorted(info.UserNames()), ElementsAre("KADRY", "WUXA"));
  }
  EXPECT_THAT(info.UserNames().Lines(), ElementsAre("WUXA"));
  // The listing must not start the program's own transaction, although that is the default one for
  // the same database.
  EXPECT_FALSE(transaction.InTransaction());
}

TEST(IBDatabaseInfo, ThroughAServerSeesOtherProcessesOrRefusesTheLogin) {
  const DbLogin owner{"wuxa", "wuxa-pw", ""};
  LoopbackServer server("sysdba-pw", owner.Password, {{"kadry", "kadry-pw"}});
  std::string dsn = server.Dsn((server.DataFolder() / "test.fdb").string());
  CreateDatabase(dsn, owner);
  ExecSql(dsn, {"GRANT RDB$ADMIN TO kadry"}, owner);
  // A separate process that stays attached for the whole test and accounts for one WUXA in each
  // expected list.
  AttachHolder other(dsn, owner);

  struct Case {
    DbLogin login;
    std::vector<std::string> names;  // empty: refused
  };
  // Names are listed once per attachment, so the owner sees itself and the holder as two equal
  // entries. The same user kadry is tried with and without the role: with it both attachments are
  // listed, without it the query is refused instead of returning a shortened list.
  const Case cases[] = {
      {owner, {"WUXA", "WUXA"}},
      {{"SYSDBA", "sysdba-pw", ""}, {"SYSDBA", "WUXA"}},
      {{"kadry", "kadry-pw", "RDB$ADMIN"}, {"KADRY", "WUXA"}},
      {{"kadry", "kadry-pw", ""}, {}},
  };
  for (const Case& c : cases) {
    // Adds user and role to failure messages, which tells the two kadry rows apart.
    SCOPED_TRACE(c.login.User + " " + c.login.Role);
    TIBDatabase database(nullptr);
    Login(database, dsn, c.login);
    TIBDatabaseInfo info(nullptr);
    info.SetDatabase(&database);
    // Opening succeeds even for the row without rights; the refusal comes only with UserNames.
    database.Open();
    if (!c.names.empty()) {
      EXPECT_EQ(Sorted(info.UserNames()), c.names);
    } else {
      try {
        info.UserNames();
        ADD_FAILURE() << "listed";
      } catch (const EIBClientError& e) {
        EXPECT_THAT(e.Message(), HasSubstr("KADRY lacks the rights to see who is attached"));
        EXPECT_THAT(e.Message(), HasSubstr("RDB$ADMIN"));
      }
    }
  }

  // A refused login says why, and never with the password.
  TIBDatabase database(nullptr);
  Login(database, dsn, {"wuxa", "wrong-pw", ""});
  try {
    database.Open();
    FAIL() << "opened";
  } catch (const EIBInterBaseError& e) {
    EXPECT_THAT(e.Message(), HasSubstr("Your user name and password are not defined"));
    EXPECT_THAT(e.Message(), Not(HasSubstr("wrong-pw")));
  }
}

}  // namespace
