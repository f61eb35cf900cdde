#pragma once
// Facts about a connected database that the server keeps.

#include <ibase.h>

#include <string>
#include <vector>

#include "Classes.h"

class TIBDatabase;

class TIBDatabaseInfo : public TComponent {
 public:
  explicit TIBDatabaseInfo(TComponent* owner);
  ~TIBDatabaseInfo() override;

  TIBDatabase* Database() const noexcept { return database_; }
  void SetDatabase(TIBDatabase* database);

  // The user name of every attachment to the database, this one included, in
  // every process, asked afresh. Read in a short transaction of its own, so no
  // transaction of the program's is started. Raises EIBClientError when the
  // login may not see every attachment (only the database owner, SYSDBA and
  // the role RDB$ADMIN may), rather than give part of the list.
  TStringList UserNames();

 private:
  friend class TIBDatabase;

  // Every row of a small select, each value as TField::AsString gives it.
  static std::vector<std::vector<std::string>> SelectTexts(TIBDatabase& database, isc_tr_handle* transaction,
                                                           const char* sql);

  TIBDatabase* database_ = nullptr;
};
