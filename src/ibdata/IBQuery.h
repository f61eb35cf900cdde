#pragma once
// An SQL statement on a connection: a select read row by row, or a statement
// executed for its effect. "?" marks an input parameter; a statement is
// prepared once and may be executed again with new parameter values.

#include <ibase.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Classes.h"
#include "IBFields.h"

class TIBDatabase;
class TIBTransaction;

class TIBQuery : public TComponent {
 public:
  explicit TIBQuery(TComponent* owner);
  ~TIBQuery() override;

  TIBDatabase* Database() const noexcept { return database_; }
  // Also takes the database's default transaction, when it has one.
  void SetDatabase(TIBDatabase* database);
  TIBTransaction* Transaction() const noexcept { return transaction_; }
  void SetTransaction(TIBTransaction* transaction);

  const std::string& SQL() const noexcept { return sql_; }
  // Closes the query and drops the prepared statement.
  void SetSQL(std::string text);

  // Starts the transaction when it is not active; Open and ExecSQL prepare
  // when needed.
  void Prepare();
  bool Prepared() const noexcept { return prepared_; }

  // Runs the select and stands on its first row.
  void Open();
  // Closes the cursor; the transaction stays active.
  void Close() noexcept;
  bool Active() const noexcept { return active_; }
  bool Eof() const noexcept { return !active_ || eof_; }
  void Next();
  void First();

  int FieldCount() const noexcept { return static_cast<int>(fields_.size()); }
  TField& Fields(int index);
  TField& FieldByName(std::string_view name);

  int ParamCount() const noexcept { return static_cast<int>(params_.size()); }
  TParam& Params(int index);

  // Runs a statement that returns no rows; its effect stays pending in the
  // transaction.
  void ExecSQL();
  // Rows inserted, updated or deleted by the last execution; -1 when unprepared.
  int RowsAffected();

 private:
  friend class TIBDatabase;
  friend class TIBTransaction;

  struct SqlDaFree {
    void operator()(XSQLDA* sqlda) const noexcept { std::free(sqlda); }
  };
  using SqlDa = std::unique_ptr<XSQLDA, SqlDaFree>;

  TIBTransaction& StartedTransaction();
  bool ReturnsRows() const noexcept;
  void BindParams();
  XSQLDA* InputSqlDa() const noexcept;
  void Execute(TIBTransaction& transaction);
  void Fetch();
  void ClearRow() noexcept;
  // Drops the statement and its description; parameter values stay.
  void ReleaseStatement() noexcept;

  TIBDatabase* database_ = nullptr;
  TIBTransaction* transaction_ = nullptr;
  std::string sql_;
  isc_stmt_handle statement_ = 0;
  bool prepared_ = false;
  int statementType_ = 0;
  SqlDa output_;
  SqlDa input_;
  std::vector<std::unique_ptr<TField>> fields_;
  std::vector<std::unique_ptr<TParam>> params_;
  bool active_ = false;
  bool eof_ = true;
  long row_ = -1;  // 0 on the first row
};
