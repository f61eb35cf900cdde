#include "Generator.h"

#include "CodePage.h"
#include "TestDatabase.h"

namespace {

constexpr int kYears = 20;
constexpr int kFirstYear = 2005;
constexpr int kSections = 100;
constexpr int kFirstSection = 12;
constexpr int kFirstPosition = kFirstSection + kSections;

std::string N(int value) { return std::to_string(value); }

}  // namespace

BenchShape ShapeFor(int entries) {
  BenchShape shape;
  shape.Entries = entries;
  shape.Groups = entries / 11;
  shape.Pairs = entries - shape.Groups;
  shape.Positions = (shape.Pairs + kYears - 1) / kYears;
  return shape;
}

// Pair p is position p / 20 in year (p + p / 20) mod 20, so each position has
// every year once and the pairs p = 0, 10, 20, ... (those below 10 groups) a
// second entry. Entries are stored year by year, as a year's entries are made
// together; the second ones come last, as later corrections would.
void GenerateKamo(const std::string& database, const BenchShape& shape) {
  CreateKamoDatabase(database);
  const std::string department = SqlQuote(Cp1250FromUtf8("Dział "));
  const std::string section = SqlQuote(Cp1250FromUtf8("Sekcja "));
  const std::string position = SqlQuote(Cp1250FromUtf8("Stanowisko "));
  // Runs the body for every pair year by year, with :p its index and :y, :j
  // its year and position offsets; MOD keeps to integers, which division in
  // dialect 1 does not.
  auto everyPair = [&](const std::string& body) {
    return "EXECUTE BLOCK AS DECLARE id INTEGER = 0; DECLARE y INTEGER = 0; DECLARE j INTEGER; "
           "DECLARE p INTEGER; BEGIN WHILE (y < " + N(kYears) + ") DO BEGIN j = 0; "
           "WHILE (j < " + N(shape.Positions) + ") DO BEGIN "
           "p = 20 * :j + MOD(:y + 20 - MOD(:j, 20), 20); " + body + " j = j + 1; END y = y + 1; END END";
  };
  ExecSql(database, {
      "INSERT INTO OStrukt VALUES (1, 0, " + SqlQuote(Cp1250FromUtf8("Zarząd")) + ")",
      "EXECUTE BLOCK AS DECLARE i INTEGER = 0; BEGIN WHILE (i < 10) DO BEGIN "
      "INSERT INTO OStrukt VALUES (:i + 2, 1, " + department + " || :i); i = i + 1; END END",
      "EXECUTE BLOCK AS DECLARE i INTEGER = 0; BEGIN WHILE (i < " + N(kSections) + ") DO BEGIN "
      "INSERT INTO OStrukt VALUES (:i + " + N(kFirstSection) + ", 2 + MOD(:i, 10), " + section + " || :i); "
      "i = i + 1; END END",
      "EXECUTE BLOCK AS DECLARE j INTEGER = 0; BEGIN WHILE (j < " + N(shape.Positions) + ") DO BEGIN "
      "INSERT INTO OStrukt VALUES (:j + " + N(kFirstPosition) + ", " + N(kFirstSection) + " + MOD(:j, " +
          N(kSections) + "), " + position + " || :j); j = j + 1; END END",
      everyPair("IF (p < " + N(shape.Pairs) + ") THEN BEGIN id = id + 1; "
                "INSERT INTO OZatrudn VALUES (:id, " + N(kFirstYear) + " + :y, :j + " + N(kFirstPosition) + "); END"),
      everyPair("IF (p < " + N(10 * shape.Groups) + " AND MOD(p, 10) = 0) THEN BEGIN id = id + 1; "
                "INSERT INTO OZatrudn VALUES (" + N(shape.Pairs) + " + :id, " + N(kFirstYear) + " + :y, :j + " +
                N(kFirstPosition) + "); END"),
  });
}
