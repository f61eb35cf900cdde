/*
 * Makes, fills and reads test databases over two routes. Creating a database and switching its
 * read-only mode call the client library directly with a hand-built parameter buffer, while SQL
 * runs through a Session of data-access components. Both routes call EnsureFirebirdLock before
 * they attach. CreateKamoDatabase joins them: CreateDatabase first, then its tables through
 * ExecSql. Connections last for one call, so a finished call leaves no attachment of its own
 * behind.
 */
#include "TestDatabase.h"

#include <stdexcept>

#include "FirebirdLock.h"
#include "IBClient.h"
#include "IBDatabase.h"
#include "IBErrors.h"
#include "IBQuery.h"
#include "IBTransaction.h"

namespace {

// Appends one parameter as tag, length, bytes: the user wuxa becomes the tag, 4 and the four
// letters. The length has a single byte, so a value must not exceed 255 bytes.
void AddDpb(std::string& dpb, char tag, std::string_view value) {
  dpb += tag;
  dpb += static_cast<char>(value.size());
  dpb += value;
}

// The leading slash is tested first so that a path such as /a:b.fdb still counts as local;
// host:/x.fdb does not.
bool IsLocalPath(const std::string& database) {
  return database.starts_with('/') || database.find(':') == std::string::npos;
}

// A connection with its default transaction and one query, in dialect 1;
// destroyed last-declared first, as an owner destroys its components.
struct Session {
  TIBDatabase Database{nullptr};
  TIBTransaction Transaction{nullptr};
  TIBQuery Query{nullptr};

  // The parameters must be complete before Open, which is what logs in with them. The role is left
  // out when empty.
  Session(const std::string& database, const DbLogin& login) {
    EnsureFirebirdLock();
    Database.SetDatabaseName(database);
    Database.SetSQLDialect(1);
    Database.Params().Add("user_name=" + login.User);
    Database.Params().Add("password=" + login.Password);
    if (!login.Role.empty()) Database.Params().Add("sql_role_name=" + login.Role);
    Transaction.SetDefaultDatabase(&Database);
    Query.SetDatabase(&Database);
    Database.Open();
  }
};

[[noreturn]] void Fail(const std::string& what, const std::string& sql, const std::exception& e) {
  throw std::runtime_error(what + " failed: " + sql + "\n" + e.what());
}

// The login's part of an attachment's parameters, with the embedded engine
// alone for a path.
std::string LoginDpb(const std::string& database, const DbLogin& login) {
  std::string dpb(1, static_cast<char>(isc_dpb_version1));
  AddDpb(dpb, isc_dpb_user_name, login.User);
  AddDpb(dpb, isc_dpb_password, login.Password);
  if (IsLocalPath(database)) AddDpb(dpb, isc_dpb_config, "Providers=Engine12");
  return dpb;
}

}  // namespace

void CreateDatabase(const std::string& database, const DbLogin& login) {
  EnsureFirebirdLock();
  TIBClientLibrary& api = IBClient();
  std::string dpb = LoginDpb(database, login);
  // Dialect 1 as a four-byte integer, lowest byte first. The explicit length is needed because the
  // literal would otherwise end at its first zero byte.
  AddDpb(dpb, isc_dpb_sql_dialect, std::string("\1\0\0\0", 4));
  AddDpb(dpb, isc_dpb_set_db_charset, "NONE");
  ISC_STATUS_ARRAY status;
  isc_db_handle handle = 0;
  if (api.isc_create_database(status, 0, database.c_str(), &handle, static_cast<short>(dpb.size()), dpb.data(), 0))
    RaiseStatus(status);
  // Creating a database also attaches to it; without the detach that attachment would still count
  // as a user in the test.
  if (api.isc_detach_database(status, &handle)) RaiseStatus(status);
}

void SetDatabaseReadOnly(const std::string& database, bool readOnly, const DbLogin& login) {
  EnsureFirebirdLock();
  TIBClientLibrary& api = IBClient();
  std::string dpb = LoginDpb(database, login);
  // The mode travels as an attachment parameter, so attaching and detaching is the whole switch.
  AddDpb(dpb, isc_dpb_set_db_readonly, std::string(1, readOnly ? '\1' : '\0'));
  ISC_STATUS_ARRAY status;
  isc_db_handle handle = 0;
  if (api.isc_attach_database(status, 0, database.c_str(), &handle, static_cast<short>(dpb.size()), dpb.data()))
    RaiseStatus(status);
  if (api.isc_detach_database(status, &handle)) RaiseStatus(status);
}

void ExecSql(const std::string& database, const std::vector<std::string>& statements, const DbLogin& login) {
  Session session(database, login);
  for (const std::string& sql : statements) {
    try {
      session.Query.SetSQL(sql);
      session.Query.ExecSQL();
      // Committing here lets the next statement use what this one created, as an INSERT after its
      // CREATE TABLE must. When a later statement fails, the earlier ones stay in the database.
      session.Transaction.Commit();
    } catch (const std::exception& e) {
      if (session.Transaction.InTransaction()) {
        try {
          // A failing rollback is swallowed so that the statement's own error is the one reported.
          session.Transaction.Rollback();
        } catch (...) {
        }
      }
      Fail("ExecSql", sql, e);
    }
  }
}

std::vector<Row> QueryRows(const std::string& database, const std::string& sql, const DbLogin& login) {
  Session session(database, login);
  std::vector<Row> rows;
  try {
    session.Query.SetSQL(sql);
    for (session.Query.Open(); !session.Query.Eof(); session.Query.Next()) {
      Row& row = rows.emplace_back();
      for (int i = 0; i < session.Query.FieldCount(); ++i) {
        TField& field = session.Query.Fields(i);
        // The values are copied out as text, so the rows outlive the query and its transaction. An
        // empty result gives no rows, and an error halfway throws instead of returning part of
        // them.
        row.push_back(field.IsNull() ? std::nullopt : std::optional(field.AsString()));
      }
    }
    session.Transaction.Commit();
  } catch (const std::exception& e) {
    Fail("QueryRows", sql, e);
  }
  return rows;
}

void CreateKamoDatabase(const std::string& database, const KamoOptions& options) {
  CreateDatabase(database, options.Login);
  std::vector<std::string> ddl;
  // Without the table there is no version row either, whatever WithVersionRow says.
  if (options.WithAdoStep) {
    ddl.push_back("CREATE TABLE ADOSTEP (Wersja VARCHAR(20), Blokada INTEGER)");
    if (options.WithVersionRow)
      ddl.push_back("INSERT INTO ADOSTEP (Wersja, Blokada) VALUES (" + SqlQuote(options.Version) + ", " +
                    std::to_string(options.Blokada) + ")");
  }
  ddl.push_back("CREATE TABLE OStrukt (Id INTEGER, IdRodzStrukt INTEGER, SkrotNazwa VARCHAR(40))");
  ddl.push_back("CREATE TABLE OZatrudn (IdZatr INTEGER, rok INTEGER, idstan INTEGER)");
  ddl.push_back("CREATE INDEX OZatrudn_Stan_Rok ON OZatrudn (idstan, rok)");
  ddl.push_back("CREATE INDEX OStrukt_Id ON OStrukt (Id)");
  ExecSql(database, ddl, options.Login);
}

std::string SqlQuote(std::string_view text) {
  std::string quoted = "'";
  for (char c : text) {
    quoted += c;
    // Doubles each apostrophe: O'Neil becomes 'O''Neil', and an empty text becomes ''.
    if (c == '\'') quoted += '\'';
  }
  return quoted + "'";
}
