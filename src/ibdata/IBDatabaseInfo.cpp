/*
 * Lists who is attached to a connected database by querying the server's monitoring tables.
 * UserNames opens a transaction, asks who the login is, refuses when its rights fall short, and
 * then reads the attachments; both queries go through SelectTexts. Scoped objects own the
 * transaction and each statement, so an exception at any step still ends them. The component and
 * its database hold plain pointers to each other, which SetDatabase and the two destructors keep
 * in step.
 */
#include "IBDatabaseInfo.h"

#include <ibase.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "IBClient.h"
#include "IBDatabase.h"
#include "IBErrors.h"
#include "IBFields.h"

namespace {

// A transaction of the reader's own, rolled back unless committed.
class ShortTransaction {
 public:
  explicit ShortTransaction(TIBDatabase& database) {
    static const char tpb[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_concurrency, isc_tpb_wait};
    ISC_STATUS_ARRAY status;
    if (IBClient().isc_start_transaction(status, &handle_, 1, database.Handle(),
                                         static_cast<unsigned short>(sizeof tpb), tpb)) {
      handle_ = 0;
      RaiseStatus(status);
    }
  }
  ~ShortTransaction() {
    ISC_STATUS_ARRAY status;
    // A successful commit zeroes the handle, so this rolls back only a transaction that was left
    // unfinished or whose commit failed.
    if (handle_ != 0) IBClient().isc_rollback_transaction(status, &handle_);
  }
  ShortTransaction(const ShortTransaction&) = delete;
  ShortTransaction& operator=(const ShortTransaction&) = delete;

  isc_tr_handle* Handle() noexcept { return &handle_; }
  void Commit() {
    ISC_STATUS_ARRAY status;
    if (IBClient().isc_commit_transaction(status, &handle_)) RaiseStatus(status);
  }

 private:
  isc_tr_handle handle_ = 0;
};

class Statement {
 public:
  explicit Statement(TIBDatabase& database) {
    ISC_STATUS_ARRAY status;
    if (IBClient().isc_dsql_allocate_statement(status, database.Handle(), &handle_)) {
      handle_ = 0;
      RaiseStatus(status);
    }
  }
  ~Statement() {
    ISC_STATUS_ARRAY status;
    // DSQL_drop frees the statement together with its cursor, so SelectTexts needs no separate
    // close.
    if (handle_ != 0) IBClient().isc_dsql_free_statement(status, &handle_, DSQL_drop);
  }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  isc_stmt_handle* Handle() noexcept { return &handle_; }

 private:
  isc_stmt_handle handle_ = 0;
};

constexpr short kMaxColumns = 8;

std::string TrimPadding(std::string text) {
  // For "ANNA  " the last non-blank is at 3 and the erase starts at 4. When all is blank the
  // search gives npos, npos + 1 wraps to 0, and the result is empty.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

}  // namespace

TIBDatabaseInfo::TIBDatabaseInfo(TComponent* owner) : TComponent(owner) { IBClient(); }

TIBDatabaseInfo::~TIBDatabaseInfo() {
  DestroyComponents();
  if (database_ != nullptr) std::erase(database_->infos_, this);
}

void TIBDatabaseInfo::SetDatabase(TIBDatabase* database) {
  if (database == database_) return;
  if (database_ != nullptr) std::erase(database_->infos_, this);
  database_ = database;
  if (database_ != nullptr) database_->infos_.push_back(this);
}

std::vector<std::vector<std::string>> TIBDatabaseInfo::SelectTexts(TIBDatabase& database, isc_tr_handle* transaction,
                                                                  const char* sql) {
  TIBClientLibrary& api = IBClient();
  auto dialect = static_cast<unsigned short>(database.SQLDialect());
  ISC_STATUS_ARRAY status;
  Statement statement(database);
  // XSQLDA ends in a variable-length array, hence the byte buffer sized by XSQLDA_LENGTH; the
  // trailing () zeroes it.
  std::unique_ptr<char[]> buffer(new char[XSQLDA_LENGTH(kMaxColumns)]());
  auto* sqlda = reinterpret_cast<XSQLDA*>(buffer.get());
  sqlda->version = SQLDA_VERSION1;
  sqlda->sqln = kMaxColumns;
  if (api.isc_dsql_prepare(status, transaction, statement.Handle(), 0, sql, dialect, sqlda))
    RaiseStatus(status);
  // sqld is the statement's real column count even when it exceeds the room given in sqln, so it
  // must be checked before sqlvar is indexed with it.
  if (sqlda->sqld > sqlda->sqln) throw EIBClientError("Too many columns for a database information query");
  // Sized once and never grown: Bind stores the addresses of each field's buffer and indicator in
  // the descriptor, so the fields must not move while rows are fetched.
  std::vector<TField> fields(static_cast<std::size_t>(sqlda->sqld));
  for (short i = 0; i < sqlda->sqld; ++i) fields[i].Bind(sqlda->sqlvar[i]);
  if (api.isc_dsql_execute(status, transaction, statement.Handle(), dialect, nullptr))
    RaiseStatus(status);
  std::vector<std::vector<std::string>> rows;
  for (;;) {
    ISC_STATUS result = api.isc_dsql_fetch(status, statement.Handle(), dialect, sqlda);
    // 100 is the fetch result for the end of the rows; other non-zero results are errors.
    if (result == 100) break;
    if (result != 0) RaiseStatus(status);
    auto& row = rows.emplace_back();
    // The next fetch overwrites the same buffers, so the values are copied out as text first.
    for (const TField& field : fields) row.push_back(field.AsString());
  }
  return rows;
}

TStringList TIBDatabaseInfo::UserNames() {
  if (database_ == nullptr) throw EIBClientError("Database not assigned");
  if (!database_->Connected()) throw EIBClientError("Database not connected");
  // The monitoring tables show other processes' attachments in every server
  // mode (isc_info_user_names does not), but an ordinary login sees only
  // those of its own user name.
  ShortTransaction transaction(*database_);
  auto login = SelectTexts(*database_, transaction.Handle(),
                           "SELECT CURRENT_USER, CURRENT_ROLE, MON$OWNER FROM MON$DATABASE");
  if (login.size() != 1 || login[0].size() != 3)
    throw EIBClientError("The server did not say who is logged in to the database");
  // The names can arrive padded with blanks, and a padded "SYSDBA" would fail the comparisons
  // below.
  std::string user = TrimPadding(login[0][0]);
  std::string role = TrimPadding(login[0][1]);
  std::string owner = TrimPadding(login[0][2]);
  // Checked before the attachments are read, because with too few rights that query would succeed
  // with a shorter list instead of failing.
  if (user != "SYSDBA" && user != owner && role != "RDB$ADMIN")
    throw EIBClientError("The login " + user +
                         " lacks the rights to see who is attached to the database: the database owner, "
                         "SYSDBA or the role RDB$ADMIN is needed");
  // One row comes per attachment, so a user connected twice appears in two rows. The flag test
  // leaves out the engine's own attachments.
  auto attachments =
      SelectTexts(*database_, transaction.Handle(), "SELECT MON$USER FROM MON$ATTACHMENTS WHERE MON$SYSTEM_FLAG = 0");
  transaction.Commit();
  TStringList names;
  for (const auto& row : attachments) names.Add(TrimPadding(row.at(0)));
  return names;
}
