#pragma once
// A connection to one database. The transactions and queries working on it
// know it and it knows them, so any of them may be destroyed first.

#include <ibase.h>

#include <string>
#include <vector>

#include "Classes.h"

class TIBTransaction;
class TIBQuery;
class TIBDatabaseInfo;

class TIBDatabase : public TComponent {
 public:
  explicit TIBDatabase(TComponent* owner);
  ~TIBDatabase() override;

  // NAME=value lines; user_name, password and sql_role_name are used at Open.
  TStringList& Params() noexcept { return params_; }
  const TStringList& Params() const noexcept { return params_; }

  // Kept for the form's sake; no dialog is ever shown.
  bool LoginPrompt() const noexcept { return loginPrompt_; }
  void SetLoginPrompt(bool value) noexcept { loginPrompt_ = value; }

  // The dialect every statement on this connection is prepared and run in.
  int SQLDialect() const noexcept { return sqlDialect_; }
  void SetSQLDialect(int value) noexcept { sqlDialect_ = value; }

  // A path (opened by the embedded engine only) or host[/port]:path.
  const std::string& DatabaseName() const noexcept { return databaseName_; }
  void SetDatabaseName(const std::string& name);

  void Open();
  // Closes the open queries, ends the active transactions (commit, or rollback
  // when the commit fails) and detaches.
  void Close();
  bool Connected() const noexcept { return handle_ != 0; }

  // The first transaction whose default database this is.
  TIBTransaction* DefaultTransaction() const noexcept;

  isc_db_handle* Handle() noexcept { return &handle_; }

 private:
  friend class TIBTransaction;
  friend class TIBQuery;
  friend class TIBDatabaseInfo;

  TStringList params_;
  bool loginPrompt_ = true;
  int sqlDialect_ = 3;
  std::string databaseName_;
  isc_db_handle handle_ = 0;

  std::vector<TIBTransaction*> transactions_;
  std::vector<TIBQuery*> queries_;
  std::vector<TIBDatabaseInfo*> infos_;
};
