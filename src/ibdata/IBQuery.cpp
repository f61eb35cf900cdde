/*
 * Runs an SQL statement through prepare, execute and fetch, and shows the current row as fields.
 * SetSQL stores the text, Prepare allocates the server statement and builds the row and parameter
 * descriptors, and Open or ExecSQL starts the transaction if needed, binds the parameters and
 * executes. Prepared and open are separate states: Close ends the cursor but keeps the statement
 * for another run, while ReleaseStatement drops both. The query lists itself with its database,
 * which releases the statement before it detaches.
 */
#include "IBQuery.h"

#include <strings.h>

#include <algorithm>
#include <new>

#include "IBClient.h"
#include "IBDatabase.h"
#include "IBErrors.h"
#include "IBTransaction.h"
#include "SysUtils.h"

namespace {

constexpr short kInitialVariables = 16;

template <typename SqlDa>
SqlDa NewSqlDa(short variables) {
  // XSQLDA_LENGTH gives the bytes for a header plus the given number of variables. sqln then tells
  // the client how many it may fill in.
  auto* sqlda = static_cast<XSQLDA*>(std::calloc(1, XSQLDA_LENGTH(variables)));
  if (sqlda == nullptr) throw std::bad_alloc();
  sqlda->version = SQLDA_VERSION1;
  sqlda->sqln = variables;
  return SqlDa(sqlda);
}

// The "?" outside literals, quoted names and comments; the server's own
// count replaces it once the statement is prepared.
int CountPlaceholders(std::string_view sql) {
  int count = 0;
  for (std::size_t i = 0; i < sql.size(); ++i) {
    char c = sql[i];
    if (c == '\'' || c == '"') {
      // i lands on the closing quote and the loop's own increment steps past it, so a "?" in
      // between is not counted.
      i = sql.find(c, i + 1);  // a doubled quote reads as two adjacent literals
    } else if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
      i = sql.find('\n', i);
    } else if (c == '/' && i + 1 < sql.size() && sql[i + 1] == '*') {
      i = sql.find("*/", i + 2);
      if (i != std::string_view::npos) ++i;
    } else if (c == '?') {
      ++count;
    }
    // An unclosed literal or comment runs to the end of the text. The loop must stop here, since
    // incrementing npos would wrap to 0 and start over.
    if (i == std::string_view::npos) break;
  }
  return count;
}

// Reads the integer items of an isc_dsql_sql_info reply.
int ReadInfoInteger(const char* data, int length) {
  int value = 0;
  // The lowest byte comes first: 0x2C 0x01 gives 44 + 256 = 300. The unsigned cast keeps bytes
  // above 127 from spreading a sign.
  for (int i = 0; i < length && i < 4; ++i) value |= static_cast<int>(static_cast<unsigned char>(data[i])) << (8 * i);
  return value;
}

int ReadShort(const char* data) {
  return static_cast<unsigned char>(data[0]) | (static_cast<unsigned char>(data[1]) << 8);
}

}  // namespace

TIBQuery::TIBQuery(TComponent* owner) : TComponent(owner) { IBClient(); }

TIBQuery::~TIBQuery() {
  DestroyComponents();
  ReleaseStatement();
  if (transaction_ != nullptr) std::erase(transaction_->queries_, this);
  if (database_ != nullptr) std::erase(database_->queries_, this);
}

void TIBQuery::SetDatabase(TIBDatabase* database) {
  if (database != database_) {
    ReleaseStatement();
    if (database_ != nullptr) std::erase(database_->queries_, this);
    database_ = database;
    if (database_ != nullptr) database_->queries_.push_back(this);
  }
  // Runs even when the database is unchanged and replaces a transaction chosen earlier, so a
  // different one has to be set after this call.
  if (database_ != nullptr && database_->DefaultTransaction() != nullptr)
    SetTransaction(database_->DefaultTransaction());
}

void TIBQuery::SetTransaction(TIBTransaction* transaction) {
  if (transaction == transaction_) return;
  // Closing is enough: the cursor belongs to the old transaction, but the prepared statement
  // belongs to the connection and remains usable.
  Close();
  if (transaction_ != nullptr) std::erase(transaction_->queries_, this);
  transaction_ = transaction;
  if (transaction_ != nullptr) transaction_->queries_.push_back(this);
}

void TIBQuery::SetSQL(std::string text) {
  ReleaseStatement();
  sql_ = std::move(text);
  params_.clear();
  int count = CountPlaceholders(sql_);
  // Creates the parameters now so that callers can set values before the statement is prepared.
  for (int i = 0; i < count; ++i) params_.push_back(std::make_unique<TParam>());
}

// Gives the transaction to run in, adopting the database's default one when none is set and
// starting it when idle. The checks come first so that a misconfigured query fails before it
// reaches the server.
TIBTransaction& TIBQuery::StartedTransaction() {
  if (database_ == nullptr) throw EIBClientError("Database not assigned");
  if (!database_->Connected()) throw EIBClientError("Database not connected");
  if (transaction_ == nullptr) {
    if (database_->DefaultTransaction() == nullptr) throw EIBClientError("Transaction not assigned");
    SetTransaction(database_->DefaultTransaction());
  }
  if (transaction_->DefaultDatabase() != database_)
    throw EIBClientError("The query's transaction belongs to another database");
  if (!transaction_->InTransaction()) transaction_->StartTransaction();
  return *transaction_;
}

void TIBQuery::Prepare() {
  if (prepared_) return;
  TIBTransaction& transaction = StartedTransaction();
  TIBClientLibrary& api = IBClient();
  auto dialect = static_cast<unsigned short>(database_->SQLDialect());
  ISC_STATUS_ARRAY status;
  if (statement_ == 0 && api.isc_dsql_allocate_statement(status, database_->Handle(), &statement_)) {
    statement_ = 0;
    RaiseStatus(status);
  }
  try {
    // Length 0: the text is read up to its terminating NUL.
    auto length = static_cast<unsigned short>(sql_.size() <= 0xFFFF ? sql_.size() : 0);
    SqlDa output = NewSqlDa<SqlDa>(kInitialVariables);
    if (api.isc_dsql_prepare(status, transaction.Handle(), &statement_, length, sql_.c_str(), dialect,
                             output.get()))
      RaiseStatus(status);
    // The first try has room for 16 columns. When sqld reports more, the statement is described
    // again into a descriptor of exactly that size.
    if (output->sqld > output->sqln) {
      output = NewSqlDa<SqlDa>(output->sqld);
      if (api.isc_dsql_describe(status, &statement_, dialect, output.get())) RaiseStatus(status);
    }
    SqlDa input = NewSqlDa<SqlDa>(kInitialVariables);
    if (api.isc_dsql_describe_bind(status, &statement_, dialect, input.get())) RaiseStatus(status);
    if (input->sqld > input->sqln) {
      input = NewSqlDa<SqlDa>(input->sqld);
      if (api.isc_dsql_describe_bind(status, &statement_, dialect, input.get())) RaiseStatus(status);
    }

    const char item = isc_info_sql_stmt_type;
    char reply[16] = {};
    if (api.isc_dsql_sql_info(status, &statement_, 1, &item, sizeof reply, reply)) RaiseStatus(status);
    // The reply is the item code, a two-byte length and then the value, so the value starts at
    // offset 3.
    statementType_ = reply[0] == isc_info_sql_stmt_type ? ReadInfoInteger(reply + 3, ReadShort(reply + 1)) : 0;

    fields_.clear();
    for (short i = 0; i < output->sqld; ++i) {
      // Each field is allocated separately, so the addresses Bind puts in the descriptor stay
      // valid as the vector grows.
      fields_.push_back(std::make_unique<TField>());
      fields_.back()->Bind(output->sqlvar[i]);
    }
    // The server's count wins over the placeholder count. Resizing keeps the parameters that
    // already exist, along with their values.
    params_.resize(static_cast<std::size_t>(input->sqld));
    for (short i = 0; i < input->sqld; ++i) {
      if (!params_[i]) params_[i] = std::make_unique<TParam>();
      params_[i]->Describe(input->sqlvar[i]);
    }
    // The descriptors are stored only once every step has succeeded; until then the local owners
    // free them on failure.
    output_ = std::move(output);
    input_ = std::move(input);
    prepared_ = true;
  } catch (...) {
    // Drops the handle too, so the next attempt starts with a fresh statement.
    ReleaseStatement();
    throw;
  }
}

bool TIBQuery::ReturnsRows() const noexcept {
  return statementType_ == isc_info_sql_stmt_select || statementType_ == isc_info_sql_stmt_select_for_upd;
}

XSQLDA* TIBQuery::InputSqlDa() const noexcept { return input_ && input_->sqld > 0 ? input_.get() : nullptr; }

void TIBQuery::BindParams() {
  for (short i = 0; i < input_->sqld; ++i) params_[i]->Bind(input_->sqlvar[i]);
}

void TIBQuery::Execute(TIBTransaction& transaction) {
  TIBClientLibrary& api = IBClient();
  auto dialect = static_cast<unsigned short>(database_->SQLDialect());
  ISC_STATUS_ARRAY status;
  BindParams();
  if (statementType_ == isc_info_sql_stmt_exec_procedure && output_->sqld > 0) {
    // A procedure's outputs come back at once, into the fields.
    if (api.isc_dsql_execute2(status, transaction.Handle(), &statement_, dialect, InputSqlDa(), output_.get()))
      RaiseStatus(status);
  } else if (api.isc_dsql_execute(status, transaction.Handle(), &statement_, dialect, InputSqlDa())) {
    RaiseStatus(status);
  }
}

void TIBQuery::Open() {
  if (active_) return;
  // Prepare returns early for a prepared statement, so the transaction has to be started here, or
  // a second Open after a commit would run without one.
  TIBTransaction& transaction = StartedTransaction();
  Prepare();
  if (!ReturnsRows()) throw EIBClientError("The statement returns no rows; run it with ExecSQL");
  Execute(transaction);
  // Set before the first fetch, because Close does nothing on an inactive query and a failing
  // fetch relies on it to close the cursor.
  active_ = true;
  eof_ = false;
  row_ = -1;
  Fetch();
}

void TIBQuery::Fetch() {
  TIBClientLibrary& api = IBClient();
  ISC_STATUS_ARRAY status;
  ISC_STATUS result =
      api.isc_dsql_fetch(status, &statement_, static_cast<unsigned short>(database_->SQLDialect()), output_.get());
  if (result == 0) {
    ++row_;
  } else if (result == 100) {
    eof_ = true;
    // After the last row the values of that row stay, as a dataset stays on its last record.
    if (row_ < 0) ClearRow();
  } else {
    // Close uses a status array of its own, so the fetch error is still intact for RaiseStatus.
    Close();
    RaiseStatus(status);
  }
}

void TIBQuery::Next() {
  if (!active_) throw EIBClientError("Cannot perform this operation on a closed query");
  if (!eof_) Fetch();
}

void TIBQuery::First() {
  if (!active_) throw EIBClientError("Cannot perform this operation on a closed query");
  // Already on the first row, or the result is empty.
  if (row_ <= 0) return;
  // The cursor reads forward only: open it anew, in the same transaction.
  Close();
  // This executes the statement again, so parameter values changed since the last Open take
  // effect.
  Open();
}

void TIBQuery::Close() noexcept {
  if (!active_) return;
  active_ = false;
  eof_ = true;
  row_ = -1;
  ClearRow();
  ISC_STATUS_ARRAY status;
  // Fails only when the server has already closed the cursor.
  IBClient().isc_dsql_free_statement(status, &statement_, DSQL_close);
}

void TIBQuery::ClearRow() noexcept {
  for (auto& field : fields_) field->SetNull();
}

void TIBQuery::ExecSQL() {
  Close();
  TIBTransaction& transaction = StartedTransaction();
  Prepare();
  Execute(transaction);
  // A select run this way leaves a cursor open although active_ is false, so Close would skip it;
  // it is closed here to let the statement run again.
  if (ReturnsRows()) {
    ISC_STATUS_ARRAY status;
    IBClient().isc_dsql_free_statement(status, &statement_, DSQL_close);
  }
}

// Adds up the insert, update and delete counts: 2 inserted and 3 updated give 5. Rows read count
// only for a select, as an update reads rows too. Gives -1 when nothing is prepared or the server
// sends no counts.
int TIBQuery::RowsAffected() {
  if (!prepared_) return -1;
  TIBClientLibrary& api = IBClient();
  ISC_STATUS_ARRAY status;
  const char item = isc_info_sql_records;
  char reply[64] = {};
  if (api.isc_dsql_sql_info(status, &statement_, 1, &item, sizeof reply, reply)) RaiseStatus(status);
  if (reply[0] != isc_info_sql_records) return -1;
  int count = 0;
  // Past the outer code and length lies a run of entries, each a code byte, a two-byte length and
  // a value, closed by isc_info_end.
  const char* p = reply + 3;
  const char* end = reply + sizeof reply;
  while (p + 3 <= end && *p != isc_info_end) {
    char code = p[0];
    int length = ReadShort(p + 1);
    // Stops at an entry that would reach past the reply buffer.
    if (p + 3 + length > end) break;
    int value = ReadInfoInteger(p + 3, length);
    if (code == isc_info_req_insert_count || code == isc_info_req_update_count ||
        code == isc_info_req_delete_count || (code == isc_info_req_select_count && ReturnsRows()))
      count += value;
    p += 3 + length;
  }
  return count;
}

TField& TIBQuery::Fields(int index) {
  if (index < 0 || index >= FieldCount()) throw EIBClientError(Format("Field index out of range (%d)", index));
  // The reference holds until the statement is released, which destroys the fields.
  return *fields_[static_cast<std::size_t>(index)];
}

TField& TIBQuery::FieldByName(std::string_view name) {
  for (auto& field : fields_) {
    const std::string& own = field->FieldName();
    // Case is ignored, and when two columns share a name the first one is returned.
    if (own.size() == name.size() && strncasecmp(own.data(), name.data(), name.size()) == 0) return *field;
  }
  throw EIBClientError("Field '" + std::string(name) + "' not found");
}

TParam& TIBQuery::Params(int index) {
  if (index < 0 || index >= ParamCount()) throw EIBClientError(Format("Parameter index out of range (%d)", index));
  return *params_[static_cast<std::size_t>(index)];
}

// Works in any state, including with no statement at all. The parameters are left alone, so their
// values survive until the statement is prepared again.
void TIBQuery::ReleaseStatement() noexcept {
  Close();
  if (statement_ != 0) {
    ISC_STATUS_ARRAY status;
    IBClient().isc_dsql_free_statement(status, &statement_, DSQL_drop);
    // Zeroed even when the drop fails, so that Prepare allocates a new statement.
    statement_ = 0;
  }
  prepared_ = false;
  statementType_ = 0;
  fields_.clear();
  output_.reset();
  input_.reset();
}
