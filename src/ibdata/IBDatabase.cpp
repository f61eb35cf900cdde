#include "IBDatabase.h"

#include <algorithm>

#include "IBClient.h"
#include "IBDatabaseInfo.h"
#include "IBErrors.h"
#include "IBQuery.h"
#include "IBTransaction.h"

namespace {

void AddDpbText(std::string& dpb, char tag, std::string_view value) {
  if (value.size() > 255) throw EIBClientError("A connection parameter is longer than 255 bytes");
  dpb += tag;
  dpb += static_cast<char>(value.size());
  dpb += value;
}

// A path with no host is opened by the embedded engine only: never let the
// client fall back to a server on this machine.
bool NamesLocalFile(const std::string& name) { return name.starts_with('/') || name.find(':') == std::string::npos; }

std::string BuildDpb(const TStringList& params, const std::string& databaseName) {
  std::string dpb(1, static_cast<char>(isc_dpb_version1));
  // No lc_ctype: text comes in the bytes the server stores.
  if (params.IndexOfName("user_name") >= 0) AddDpbText(dpb, isc_dpb_user_name, params.Values("user_name"));
  if (params.IndexOfName("password") >= 0) AddDpbText(dpb, isc_dpb_password, params.Values("password"));
  if (params.IndexOfName("sql_role_name") >= 0)
    AddDpbText(dpb, isc_dpb_sql_role_name, params.Values("sql_role_name"));
  if (NamesLocalFile(databaseName)) AddDpbText(dpb, isc_dpb_config, "Providers=Engine12");
  return dpb;
}

}  // namespace

TIBDatabase::TIBDatabase(TComponent* owner) : TComponent(owner) { IBClient(); }

TIBDatabase::~TIBDatabase() {
  DestroyComponents();
  try {
    Close();
  } catch (...) {
    // A failed detach at destruction has nobody left to tell.
  }
  for (TIBTransaction* transaction : transactions_) transaction->database_ = nullptr;
  for (TIBQuery* query : queries_) query->database_ = nullptr;
  for (TIBDatabaseInfo* info : infos_) info->database_ = nullptr;
}

void TIBDatabase::SetDatabaseName(const std::string& name) {
  if (Connected()) throw EIBClientError("Cannot perform operation on an open database");
  databaseName_ = name;
}

void TIBDatabase::Open() {
  if (Connected()) return;
  if (databaseName_.empty()) throw EIBClientError("Database name is missing");
  std::string dpb = BuildDpb(params_, databaseName_);
  TIBClientLibrary& api = IBClient();
  ISC_STATUS_ARRAY status;
  isc_db_handle handle = 0;
  if (api.isc_attach_database(status, 0, databaseName_.c_str(), &handle, static_cast<short>(dpb.size()),
                              dpb.data()))
    RaiseStatus(status);
  handle_ = handle;
}

void TIBDatabase::Close() {
  if (!Connected()) return;
  // Copies: a query or transaction may leave the list while it is closed.
  for (TIBQuery* query : std::vector(queries_)) query->ReleaseStatement();
  for (TIBTransaction* transaction : std::vector(transactions_)) transaction->EndSilently();
  ISC_STATUS_ARRAY status;
  ISC_STATUS failed = IBClient().isc_detach_database(status, &handle_);
  handle_ = 0;
  if (failed) RaiseStatus(status);
}

TIBTransaction* TIBDatabase::DefaultTransaction() const noexcept {
  return transactions_.empty() ? nullptr : transactions_.front();
}
