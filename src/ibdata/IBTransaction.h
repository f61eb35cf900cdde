#pragma once
// A transaction on one database: the server's default kind (concurrency,
// wait, read-write). Ending it closes the cursors of its queries.

#include <ibase.h>

#include <vector>

#include "Classes.h"

class TIBDatabase;
class TIBQuery;

class TIBTransaction : public TComponent {
 public:
  explicit TIBTransaction(TComponent* owner);
  // An active transaction is committed, or rolled back when that fails, silently.
  ~TIBTransaction() override;

  TIBDatabase* DefaultDatabase() const noexcept { return database_; }
  void SetDefaultDatabase(TIBDatabase* database);

  bool InTransaction() const noexcept { return handle_ != 0; }
  void StartTransaction();
  // A commit the server refuses is rolled back, then its failure raised.
  void Commit();
  void Rollback();

  isc_tr_handle* Handle() noexcept { return &handle_; }

 private:
  friend class TIBDatabase;
  friend class TIBQuery;

  void CloseCursors() noexcept;
  // The end on the connection's close and at destruction: commit, or
  // rollback when the commit fails; never raises.
  void EndSilently() noexcept;

  TIBDatabase* database_ = nullptr;
  isc_tr_handle handle_ = 0;
  std::vector<TIBQuery*> queries_;
};
