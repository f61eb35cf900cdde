#pragma once
// The database client library. It is loaded at run time, never linked, so the
// program starts without it and can say in words what is missing.

#include <ibase.h>

#include <string>

// The library's file name, looked up the way dlopen looks up names. Takes
// effect for the first load only: the program sets it before it creates any
// database component.
void SetIBClientLibraryName(std::string name);
std::string IBClientLibraryName();

// One loaded client library and the functions this layer calls in it.
// Raises EIBClientError when the library or one of the functions is missing.
class TIBClientLibrary {
 public:
  explicit TIBClientLibrary(const std::string& name);
  ~TIBClientLibrary();
  TIBClientLibrary(const TIBClientLibrary&) = delete;
  TIBClientLibrary& operator=(const TIBClientLibrary&) = delete;

  const std::string& Name() const noexcept { return name_; }

  decltype(&::isc_attach_database) isc_attach_database = nullptr;
  decltype(&::isc_create_database) isc_create_database = nullptr;
  decltype(&::isc_detach_database) isc_detach_database = nullptr;
  decltype(&::isc_start_transaction) isc_start_transaction = nullptr;
  decltype(&::isc_commit_transaction) isc_commit_transaction = nullptr;
  decltype(&::isc_rollback_transaction) isc_rollback_transaction = nullptr;
  decltype(&::isc_dsql_allocate_statement) isc_dsql_allocate_statement = nullptr;
  decltype(&::isc_dsql_prepare) isc_dsql_prepare = nullptr;
  decltype(&::isc_dsql_describe) isc_dsql_describe = nullptr;
  decltype(&::isc_dsql_describe_bind) isc_dsql_describe_bind = nullptr;
  decltype(&::isc_dsql_execute) isc_dsql_execute = nullptr;
  decltype(&::isc_dsql_execute2) isc_dsql_execute2 = nullptr;
  decltype(&::isc_dsql_fetch) isc_dsql_fetch = nullptr;
  decltype(&::isc_dsql_free_statement) isc_dsql_free_statement = nullptr;
  decltype(&::isc_dsql_sql_info) isc_dsql_sql_info = nullptr;
  decltype(&::isc_sqlcode) isc_sqlcode = nullptr;
  decltype(&::fb_interpret) fb_interpret = nullptr;

 private:
  template <typename Function>
  void Resolve(Function& function, const char* symbol);

  std::string name_;
  void* handle_ = nullptr;
};

// The process's client library, loaded on the first call with the name set
// above. A failed load is not remembered: the next call tries again.
TIBClientLibrary& IBClient();
