/*
 * Runs one server transaction at a time on a connected database; a nonzero handle_ is what marks
 * it active. Commit, Rollback and EndSilently close the cursors of the queries in queries_ before
 * they end the transaction. The transaction also keeps itself listed in its database's
 * transactions_, so changing the database or destroying the transaction has to update that list.
 */
#include "IBTransaction.h"

#include <algorithm>

#include "IBClient.h"
#include "IBDatabase.h"
#include "IBErrors.h"
#include "IBQuery.h"

TIBTransaction::TIBTransaction(TComponent* owner) : TComponent(owner) { IBClient(); }

// Owned components go first, while queries_ and handle_ are still usable. Queries still listed
// afterwards are not deleted, only unlinked, so none keeps a pointer to a dead transaction.
TIBTransaction::~TIBTransaction() {
  DestroyComponents();
  EndSilently();
  for (TIBQuery* query : queries_) query->transaction_ = nullptr;
  if (database_ != nullptr) std::erase(database_->transactions_, this);
}

void TIBTransaction::SetDefaultDatabase(TIBDatabase* database) {
  // Assigning the current database again is accepted even during an active transaction, since this
  // test precedes the check below.
  if (database == database_) return;
  if (InTransaction()) throw EIBClientError("Cannot change the database of an active transaction");
  if (database_ != nullptr) std::erase(database_->transactions_, this);
  database_ = database;
  if (database_ != nullptr) database_->transactions_.push_back(this);
}

void TIBTransaction::StartTransaction() {
  if (InTransaction()) throw EIBClientError("Transaction is already active");
  if (database_ == nullptr) throw EIBClientError("Database not assigned");
  if (!database_->Connected()) throw EIBClientError("Database not connected");
  // Version 3 and nothing else: the server's default, concurrency, wait, read-write.
  static const char tpb[] = {isc_tpb_version3};
  ISC_STATUS_ARRAY status;
  if (IBClient().isc_start_transaction(status, &handle_, 1, database_->Handle(),
                                       static_cast<unsigned short>(sizeof tpb), tpb)) {
    handle_ = 0;
    RaiseStatus(status);
  }
}

void TIBTransaction::Commit() {
  if (!InTransaction()) throw EIBClientError("Transaction is not active");
  CloseCursors();
  TIBClientLibrary& api = IBClient();
  ISC_STATUS_ARRAY status;
  if (api.isc_commit_transaction(status, &handle_)) {
    // The refused work must not stay pending: roll it back, then tell why.
    ISC_STATUS_ARRAY rollbackStatus;
    // The separate status array keeps the commit's error intact for RaiseStatus. handle_ is then
    // cleared even when the rollback fails too.
    api.isc_rollback_transaction(rollbackStatus, &handle_);
    handle_ = 0;
    RaiseStatus(status);
  }
}

void TIBTransaction::Rollback() {
  if (!InTransaction()) throw EIBClientError("Transaction is not active");
  CloseCursors();
  ISC_STATUS_ARRAY status;
  // On success the client library zeroes handle_ through the pointer, which makes InTransaction
  // false.
  if (IBClient().isc_rollback_transaction(status, &handle_)) RaiseStatus(status);
}

void TIBTransaction::CloseCursors() noexcept {
  for (TIBQuery* query : queries_) query->Close();
}

void TIBTransaction::EndSilently() noexcept {
  if (!InTransaction()) return;
  CloseCursors();
  TIBClientLibrary& api = IBClient();
  ISC_STATUS_ARRAY status;
  // The rollback may overwrite the commit's status, as neither result is reported.
  if (api.isc_commit_transaction(status, &handle_)) api.isc_rollback_transaction(status, &handle_);
  handle_ = 0;
}
