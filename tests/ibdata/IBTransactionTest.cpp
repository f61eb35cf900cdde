/*
 * Checks when a transaction starts, what ending it does to cursors and data, and how a refused
 * commit is handled. The commit trigger raises only if the running transaction has set its REFUSE
 * variable, so a test chooses which commit fails. Rows reads by path, apart from the fixture's
 * connection, and therefore shows committed rows only. The objects are held by pointers so that a
 * test can destroy the transaction alone.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "IBDatabase.h"
#include "IBErrors.h"
#include "IBQuery.h"
#include "IBTransaction.h"
#include "TempDir.h"
#include "TestDatabase.h"

using testing::HasSubstr;

namespace {

// A database whose commit trigger refuses any transaction that asked for it.
class IBTransactionTest : public testing::Test {
 protected:
  void SetUp() override {
    CreateDatabase(path_);
    ExecSql(path_, {
                       "CREATE TABLE T (A INTEGER)",
                       "CREATE EXCEPTION COMMIT_REFUSED 'commit refused by the test'",
                       "CREATE TRIGGER REFUSE_COMMIT ON TRANSACTION COMMIT AS BEGIN "
                       "IF (RDB$GET_CONTEXT('USER_TRANSACTION', 'REFUSE') = '1') THEN EXCEPTION COMMIT_REFUSED; "
                       "END",
                   });
    database_ = std::make_unique<TIBDatabase>(nullptr);
    database_->SetDatabaseName(path_);
    database_->SetSQLDialect(1);
    database_->Params().Add("user_name=wuxa");
    transaction_ = std::make_unique<TIBTransaction>(nullptr);
    transaction_->SetDefaultDatabase(database_.get());
    query_ = std::make_unique<TIBQuery>(nullptr);
    query_->SetDatabase(database_.get());
    // Connecting comes last, when file name, dialect and login are all set.
    database_->Open();
  }
  // Each object goes before those it refers to: query, transaction, database. A transaction
  // already destroyed by the test is a null pointer, on which reset does nothing.
  void TearDown() override {
    query_.reset();
    transaction_.reset();
    database_.reset();
  }

  // Leaves the transaction running, so the change stays uncommitted until the test ends it.
  void Exec(const std::string& sql) {
    query_->SetSQL(sql);
    query_->ExecSQL();
  }

  // USER_TRANSACTION variables belong to one transaction, so the flag must be set in the one that
  // holds the insert. It vanishes with that transaction, and the next starts without it.
  void InsertRowAndRefuseTheCommit() {
    Exec("INSERT INTO T (A) VALUES (1)");
    // The value is set as the row is fetched.
    query_->SetSQL("SELECT RDB$SET_CONTEXT('USER_TRANSACTION', 'REFUSE', '1') FROM RDB$DATABASE");
    query_->Open();
    query_->Close();
  }

  std::vector<Row> Rows() { return QueryRows(path_, "SELECT A FROM T"); }

  TempDir dir_;
  std::string path_ = dir_.File("test.fdb");
  std::unique_ptr<TIBDatabase> database_;
  std::unique_ptr<TIBTransaction> transaction_;
  std::unique_ptr<TIBQuery> query_;
};

TEST_F(IBTransactionTest, OpenStartsTheTransactionBeforePreparing) {
  query_->SetSQL("SELECT A FROM NO_SUCH_TABLE");
  try {
    query_->Open();
    FAIL() << "opened";
  } catch (const EIBInterBaseError& e) {
    EXPECT_THAT(e.Message(), HasSubstr("Table unknown\nNO_SUCH_TABLE"));
    EXPECT_EQ(e.SQLCode, -204);
  }
  // The unknown table makes preparing fail, so a running transaction here proves that it was
  // started earlier. The failure does not end it.
  EXPECT_TRUE(transaction_->InTransaction());
  EXPECT_FALSE(query_->Active());
}

TEST_F(IBTransactionTest, EndingTheTransactionClosesItsCursors) {
  Exec("INSERT INTO T (A) VALUES (1)");
  query_->SetSQL("SELECT A FROM T");
  // The first pass commits the row, so the rollback of the second cannot remove it and the last
  // Open still reads 1.
  for (bool commit : {true, false}) {
    query_->Open();
    ASSERT_TRUE(query_->Active());
    commit ? transaction_->Commit() : transaction_->Rollback();
    EXPECT_FALSE(query_->Active());
    EXPECT_FALSE(transaction_->InTransaction());
  }
  // The prepared statement outlives the transaction.
  query_->Open();
  EXPECT_EQ(query_->Fields(0).AsInteger(), 1);
}

TEST_F(IBTransactionTest, ClosingTheDatabaseCommits) {
  Exec("INSERT INTO T (A) VALUES (7)");
  database_->Close();
  EXPECT_FALSE(transaction_->InTransaction());
  EXPECT_EQ(Rows(), (std::vector<Row>{{"7"}}));
}

TEST_F(IBTransactionTest, RefusedCommitIsRolledBack) {
  struct Case {
    const char* ending;
    bool raises;
  };
  // Only an explicit Commit reports the refusal; closing the database or destroying the
  // transaction keeps it quiet. The row is lost in all three.
  const Case cases[] = {{"Commit", true}, {"database Close", false}, {"transaction destroyed", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ending);
    // The database Close case leaves the connection shut for the round after it.
    if (!database_->Connected()) database_->Open();
    if (!transaction_) {
      transaction_ = std::make_unique<TIBTransaction>(nullptr);
      transaction_->SetDefaultDatabase(database_.get());
      query_->SetTransaction(transaction_.get());
    }
    InsertRowAndRefuseTheCommit();
    std::string ending = c.ending;
    try {
      if (ending == "Commit")
        transaction_->Commit();
      else if (ending == "database Close")
        database_->Close();
      else
        transaction_.reset();
      // Reached only when the ending raised nothing, which is right for the two quiet cases.
      EXPECT_FALSE(c.raises) << "no failure raised";
    } catch (const EIBInterBaseError& e) {
      EXPECT_TRUE(c.raises) << e.Message();
      EXPECT_THAT(e.Message(), HasSubstr("commit refused by the test"));
    }
    if (transaction_) {
      EXPECT_FALSE(transaction_->InTransaction());
    }
    EXPECT_EQ(Rows(), std::vector<Row>{});
  }
}

}  // namespace
