#pragma once
// Databases for tests, made and read through the data-access layer in
// dialect 1, as the program uses them. A database is a path (opened by the
// embedded engine) or a server DSN.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct DbLogin {
  std::string User = "wuxa";
  std::string Password = "wuxa-test";  // the embedded engine accepts any
  std::string Role;
};

using Row = std::vector<std::optional<std::string>>;

// A dialect-1 database with DEFAULT CHARACTER SET NONE, owned by the login's
// user (WUXA by default), default page size.
void CreateDatabase(const std::string& database, const DbLogin& login = {});

// Puts the database into read-only mode, or back; nobody else may be attached.
void SetDatabaseReadOnly(const std::string& database, bool readOnly, const DbLogin& login = {});

// Runs each statement (DDL or DML, so no SET TERM) and commits after each.
void ExecSql(const std::string& database, const std::vector<std::string>& statements, const DbLogin& login = {});

// Every row, each value as TField::AsString gives it; NULL as nullopt.
std::vector<Row> QueryRows(const std::string& database, const std::string& sql, const DbLogin& login = {});

struct KamoOptions {
  bool WithAdoStep = true;      // the version table
  bool WithVersionRow = true;   // its one row
  std::string Version = "kamo85";
  int Blokada = 0;
  DbLogin Login;
};

// CreateDatabase plus the program's tables (ADOSTEP, OStrukt, OZatrudn) and
// their indexes, empty but for the version row.
void CreateKamoDatabase(const std::string& database, const KamoOptions& options = {});

// A text as an SQL string literal.
std::string SqlQuote(std::string_view text);
