/*
 * Drives a TIBQuery against a real Firebird file made anew for each test, and checks cursor
 * movement, field lookup, conversions, dialects, closing and parameters. The fixture ties one
 * query and one transaction to one database, and its Open connects on first use. ExecSql and
 * QueryRows are given only the file's path and work apart from these objects, so changes made
 * through the query must be committed before QueryRows can return them.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>

#include "IBDatabase.h"
#include "IBErrors.h"
#include "IBQuery.h"
#include "IBTransaction.h"
#include "TempDir.h"
#include "TestDatabase.h"

using testing::HasSubstr;

namespace {

class IBQueryTest : public testing::Test {
 protected:
  void SetUp() override {
    CreateDatabase(path_);
    database_.SetDatabaseName(path_);
    database_.SetSQLDialect(1);
    database_.Params().Add("user_name=wuxa");
    // The query is never handed transaction_ itself: it reaches it through the database, and
    // opening the query is enough to start it.
    transaction_.SetDefaultDatabase(&database_);
    query_.SetDatabase(&database_);
  }

  void Open(const std::string& sql) {
    // The connection is made late, so a test can fill its tables or change database settings
    // first. Later calls reuse it and only replace the statement.
    if (!database_.Connected()) database_.Open();
    query_.SetSQL(sql);
    query_.Open();
  }

  // Order matters: path_ is built from dir_, and destruction runs backwards, so query, transaction
  // and database are gone before the folder that holds their file.
  TempDir dir_;
  std::string path_ = dir_.File("test.fdb");
  TIBDatabase database_{nullptr};
  TIBTransaction transaction_{nullptr};
  TIBQuery query_{nullptr};
};

TEST_F(IBQueryTest, ReadsEveryRowThenStandsAtTheEnd) {
  ExecSql(path_, {"CREATE TABLE T (A INTEGER)", "INSERT INTO T VALUES (1)", "INSERT INTO T VALUES (2)",
                  "INSERT INTO T VALUES (3)"});
  // The limit picks the row count: A <= 0 matches nothing, A <= 1 one row, A <= 3 all three.
  for (int rows : {0, 1, 3}) {
    SCOPED_TRACE(rows);
    Open("SELECT A FROM T WHERE A <= " + std::to_string(rows) + " ORDER BY A");
    // Eof is already settled by Open, so an empty result needs no Next to be noticed.
    EXPECT_EQ(query_.Eof(), rows == 0);
    std::vector<int> seen;
    for (; !query_.Eof(); query_.Next()) seen.push_back(query_.FieldByName("A").AsInteger());
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(rows));
    query_.Next();  // past the end: no failure
    EXPECT_TRUE(query_.Eof());
  }

  Open("SELECT A FROM T ORDER BY A");
  query_.First();  // already there
  EXPECT_EQ(query_.Fields(0).AsInteger(), 1);
  query_.Next();
  // The cursor stands on 2 here, so First has to bring back a row that was already passed.
  query_.First();
  EXPECT_FALSE(query_.Eof());
  EXPECT_EQ(query_.Fields(0).AsInteger(), 1);
}

TEST_F(IBQueryTest, FieldsAreFoundByAliasIgnoringCaseOrRaise) {
  // RDB$DATABASE holds exactly one row, which makes it handy for selecting constants. The server
  // turns unquoted aliases into upper case, so neither spelling used below has to match the stored
  // one.
  Open("SELECT 1 AS IdZatr, 2 AS rok FROM RDB$DATABASE");
  EXPECT_EQ(query_.FieldCount(), 2);
  EXPECT_EQ(query_.FieldByName("idzatr").AsInteger(), 1);
  EXPECT_EQ(query_.FieldByName("ROK").AsInteger(), 2);
  try {
    query_.FieldByName("idstan");
    FAIL() << "found";
  } catch (const EIBClientError& e) {
    EXPECT_EQ(e.Message(), "Field 'idstan' not found");
  }
  // Two fields have the indexes 0 and 1; 2 and -1 are the nearest ones outside.
  EXPECT_THROW(query_.Fields(2), EIBClientError);
  EXPECT_THROW(query_.Fields(-1), EIBClientError);
}

TEST_F(IBQueryTest, ValuesComeAsTheServerDeliversThem) {
  // Dialect 1: DATE is a timestamp, NUMERIC(15,2) a double, NUMERIC(9,2) a
  // scaled integer.
  ExecSql(path_, {
                     "CREATE TABLE V (ID INTEGER, C CHAR(5), VC VARCHAR(10), I INTEGER, S SMALLINT, "
                     "N NUMERIC(9,2), BIG NUMERIC(15,2), D DOUBLE PRECISION, DT DATE)",
                     "INSERT INTO V VALUES (1, 'ab', '\xA5\xB9\xE6\xF3 x', -42, -7, -1.05, 1234.56, 0.1, "
                     "'2024-02-29 13:45:10')",
                     "INSERT INTO V VALUES (2, '12', ' 12 ', 2147483647, 0, 2.5, -0.5, 2.5, '1858-11-17')",
                     "INSERT INTO V (ID) VALUES (3)",
                 });
  struct Case {
    int id;
    const char* column;
    std::string text;
    std::optional<int32_t> integer;  // nullopt: EConvertError
  };
  // Integers are rounded to the nearest, halves away from zero: 2.50 gives 3, -0.5 gives -1,
  // 1234.56 gives 1235. Text converts despite blanks around the digits, so "12   " gives 12. The
  // scaled N keeps both decimals as "2.50", while the double BIG shows just "-0.5".
  const Case cases[] = {
      {1, "C", "ab   ", std::nullopt},  // CHAR keeps its padding
      {1, "VC", "\xA5\xB9\xE6\xF3 x", std::nullopt},  // bytes above 127 untouched
      {1, "I", "-42", -42},
      {1, "S", "-7", -7},
      {1, "N", "-1.05", -1},
      {1, "BIG", "1234.56", 1235},
      {1, "D", "0.1", 0},
      {1, "DT", "2024-02-29 13:45:10", std::nullopt},
      {2, "C", "12   ", 12},
      {2, "VC", " 12 ", 12},
      {2, "I", "2147483647", 2147483647},
      {2, "S", "0", 0},
      {2, "N", "2.50", 3},
      {2, "BIG", "-0.5", -1},
      {2, "D", "2.5", 3},
      {2, "DT", "1858-11-17 00:00:00", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.column) + " of row " + std::to_string(c.id));
    Open(std::string("SELECT ") + c.column + " FROM V WHERE ID = " + std::to_string(c.id));
    TField& field = query_.Fields(0);
    EXPECT_FALSE(field.IsNull());
    EXPECT_EQ(field.AsString(), c.text);
    if (c.integer) {
      EXPECT_EQ(field.AsInteger(), *c.integer);
    } else {
      EXPECT_THROW(field.AsInteger(), EConvertError);
    }
  }
  // The first case above already demands the exception; this compares its text, which quotes the
  // value with the CHAR padding included.
  try {
    Open("SELECT C FROM V WHERE ID = 1");
    query_.Fields(0).AsInteger();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "'ab   ' is not a valid integer value");
  }

  // Row 3 was inserted with its ID alone. A null reads as "" and 0 without EConvertError, even for
  // DT, whose real dates refuse AsInteger. Only IsNull tells it from a stored zero such as S of
  // row 2.
  Open("SELECT C, VC, I, S, N, BIG, D, DT FROM V WHERE ID = 3");
  for (int i = 0; i < query_.FieldCount(); ++i) {
    SCOPED_TRACE(query_.Fields(i).FieldName());
    EXPECT_TRUE(query_.Fields(i).IsNull());
    EXPECT_EQ(query_.Fields(i).AsString(), "");
    EXPECT_EQ(query_.Fields(i).AsInteger(), 0);
  }
}

TEST_F(IBQueryTest, StatementsRunInTheConnectionsDialect) {
  // A double-quoted text is a literal in dialect 1 and a name in dialect 3.
  database_.Open();
  // Set after connecting, so the dialect must be taken up per statement and not fixed when the
  // connection is made.
  database_.SetSQLDialect(1);
  Open("SELECT \"x\" FROM RDB$DATABASE");
  EXPECT_EQ(query_.Fields(0).AsString(), "x");
  database_.SetSQLDialect(3);
  EXPECT_THROW(Open("SELECT \"x\" FROM RDB$DATABASE"), EIBInterBaseError);
}

TEST_F(IBQueryTest, SetSqlClosesTheQueryButNotTheTransaction) {
  Open("SELECT 1 FROM RDB$DATABASE");
  ASSERT_TRUE(query_.Active());
  // New text drops both the cursor and the prepared statement; the transaction goes on until it is
  // ended explicitly.
  query_.SetSQL("SELECT 2 FROM RDB$DATABASE");
  EXPECT_FALSE(query_.Active());
  EXPECT_FALSE(query_.Prepared());
  EXPECT_TRUE(transaction_.InTransaction());
  query_.Open();
  EXPECT_EQ(query_.Fields(0).AsInteger(), 2);
  query_.Close();
  EXPECT_TRUE(transaction_.InTransaction());
}

TEST_F(IBQueryTest, PreparedOnceAndRunWithChangingParameters) {
  ExecSql(path_, {"CREATE TABLE OZatrudn (IdZatr INTEGER, rok INTEGER, idstan INTEGER)",
                  "INSERT INTO OZatrudn VALUES (1, 2024, 10)", "INSERT INTO OZatrudn VALUES (2, 2024, 10)",
                  "INSERT INTO OZatrudn VALUES (3, 2024, 11)", "INSERT INTO OZatrudn VALUES (4, 2023, 10)"});
  database_.Open();
  // Of the five question marks two are parameters; the others sit in literals or in the comment.
  // The comparison of the literals is always true and filters nothing.
  query_.SetSQL("DELETE FROM OZatrudn WHERE idstan = ? AND rok = ? AND 'a?' <> '?' /* ? */");
  // Asked before Prepare, so the count has to come from the text alone.
  EXPECT_EQ(query_.ParamCount(), 2);
  query_.Prepare();
  ASSERT_EQ(query_.ParamCount(), 2);
  query_.Params(1).SetInteger(2024);  // kept for every run
  // Pairs of idstan and expected deletions for rok 2024: 10 removes rows 1 and 2, 12 matches none,
  // 11 removes row 3. Row 4 survives because its rok is 2023.
  const std::pair<int, int> runs[] = {{10, 2}, {12, 0}, {11, 1}};
  for (auto [idstan, deleted] : runs) {
    query_.Params(0).SetInteger(idstan);
    query_.ExecSQL();
    EXPECT_EQ(query_.RowsAffected(), deleted) << idstan;
    EXPECT_TRUE(query_.Prepared());
  }
  transaction_.Commit();
  EXPECT_EQ(QueryRows(path_, "SELECT IdZatr FROM OZatrudn"), (std::vector<Row>{{"4"}}));

  // A select too: opened again with a new value, without preparing again.
  query_.SetSQL("SELECT COUNT(*) FROM OZatrudn WHERE rok = ?");
  for (auto [rok, count] : {std::pair{2023, 1}, std::pair{2024, 0}}) {
    query_.Params(0).SetInteger(rok);
    query_.Open();
    EXPECT_EQ(query_.Fields(0).AsInteger(), count) << rok;
    query_.Close();
  }
}

TEST_F(IBQueryTest, ParametersSendBackWhatFieldsDelivered) {
  const std::string columns = "C CHAR(5), VC VARCHAR(10), I INTEGER, N NUMERIC(9,2), BIG NUMERIC(15,2), DT DATE";
  ExecSql(path_, {
                     "CREATE TABLE SRC (" + columns + ")",
                     "CREATE TABLE DST (" + columns + ")",
                     "INSERT INTO SRC VALUES ('a', '\xB9\xE6 \xFF', -3, -1.05, 1234.56, '2024-02-29 13:45:10')",
                     "INSERT INTO SRC (C) VALUES (NULL)",
                 });
  database_.Open();
  // A second query keeps the reading cursor open while each row is inserted. Both work in
  // transaction_, so one Commit covers the whole copy.
  TIBQuery insert(nullptr);
  insert.SetDatabase(&database_);
  insert.SetSQL("INSERT INTO DST VALUES (?, ?, ?, ?, ?, ?)");
  for (Open("SELECT * FROM SRC"); !query_.Eof(); query_.Next()) {
    // Assign carries a null over as a null: the second source row has no value in any column.
    for (int i = 0; i < query_.FieldCount(); ++i) insert.Params(i).Assign(query_.Fields(i));
    insert.ExecSQL();
  }
  // The new text also replaces the parameter list, six entries becoming two.
  insert.SetSQL("INSERT INTO DST (C, VC) VALUES (?, ?)");
  insert.Params(0).SetString("\xA5z");
  insert.Params(1).SetNull();
  insert.ExecSQL();
  transaction_.Commit();

  std::vector<Row> expected = QueryRows(path_, "SELECT * FROM SRC");
  expected.push_back({"\xA5z   ", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt});
  std::vector<Row> copied = QueryRows(path_, "SELECT * FROM DST");
  // Neither SELECT has an ORDER BY, so the server may return rows in any order; both sides are
  // sorted before comparing.
  std::sort(expected.begin(), expected.end());
  std::sort(copied.begin(), copied.end());
  EXPECT_EQ(copied, expected);
}

}  // namespace
