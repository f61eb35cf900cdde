/*
 * Loads the client library on demand and hands out one shared object of resolved function
 * pointers. IBClient() builds that object under a mutex on the first call and returns the same
 * reference from then on. The library name sits behind the same mutex, so changing it after a
 * successful load alters only what IBClientLibraryName reports.
 */
#include "IBClient.h"

#include <dlfcn.h>

#include <mutex>

#include "IBErrors.h"

namespace {
std::mutex clientMutex;
std::string clientName = "libfbclient.so.2";
// Never unloaded: the engine's threads may still run during static destruction.
TIBClientLibrary* client = nullptr;
}  // namespace

void SetIBClientLibraryName(std::string name) {
  std::lock_guard lock(clientMutex);
  clientName = std::move(name);
}

std::string IBClientLibraryName() {
  std::lock_guard lock(clientMutex);
  return clientName;
}

TIBClientLibrary::TIBClientLibrary(const std::string& name) : name_(name) {
  // RTLD_NOW makes an unresolvable symbol fail here instead of at some later call.
  handle_ = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr)
    throw EIBClientError("InterBase library " + name +
                         " not found in the path. Please install InterBase to use this functionality");
  // A constructor that throws gets no destructor call, so the handle has to be closed here.
  try {
    Resolve(isc_attach_database, "isc_attach_database");
    Resolve(isc_create_database, "isc_create_database");
    Resolve(isc_detach_database, "isc_detach_database");
    Resolve(isc_start_transaction, "isc_start_transaction");
    Resolve(isc_commit_transaction, "isc_commit_transaction");
    Resolve(isc_rollback_transaction, "isc_rollback_transaction");
    Resolve(isc_dsql_allocate_statement, "isc_dsql_allocate_statement");
    Resolve(isc_dsql_prepare, "isc_dsql_prepare");
    Resolve(isc_dsql_describe, "isc_dsql_describe");
    Resolve(isc_dsql_describe_bind, "isc_dsql_describe_bind");
    Resolve(isc_dsql_execute, "isc_dsql_execute");
    Resolve(isc_dsql_execute2, "isc_dsql_execute2");
    Resolve(isc_dsql_fetch, "isc_dsql_fetch");
    Resolve(isc_dsql_free_statement, "isc_dsql_free_statement");
    Resolve(isc_dsql_sql_info, "isc_dsql_sql_info");
    Resolve(isc_sqlcode, "isc_sqlcode");
    Resolve(fb_interpret, "fb_interpret");
  } catch (...) {
    dlclose(handle_);
    throw;
  }
}

TIBClientLibrary::~TIBClientLibrary() { dlclose(handle_); }

template <typename Function>
void TIBClientLibrary::Resolve(Function& function, const char* symbol) {
  function = reinterpret_cast<Function>(dlsym(handle_, symbol));
  if (function == nullptr)
    throw EIBClientError("Function " + std::string(symbol) + " not found in the InterBase library " + name_);
}

TIBClientLibrary& IBClient() {
  // The lock is held through the load, so two threads cannot both load. clientName is read
  // directly because IBClientLibraryName() would lock this non-recursive mutex a second time.
  std::lock_guard lock(clientMutex);
  if (client == nullptr) client = new TIBClientLibrary(clientName);
  return *client;
}
