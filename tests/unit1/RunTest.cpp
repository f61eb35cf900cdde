// A whole press of START on a database made by the test, checked by reading
// the database afterwards.

#include "KamoFixture.h"

namespace {

// The box text ends in \n\r, in that order, unlike the \r\n that separates the report's lines, and
// the comparisons are byte for byte.
const std::string kSuccess = "message: " + Cp("Modyfikacja bazy danych powiodła się.") + "\n\r";

// Runs START on a database built for each test, then compares the boxes shown and the entries left
// in OZatrudn. A failed or refused run has to leave the entries as they were.
class RunTest : public KamoFixture {
 protected:
  // The small KAMO-like database: see each row's note.
  void MakeSample() {
    // The tables have to exist before the rows below can go in.
    MakeKamo();
    ExecSql(db, {
        "INSERT INTO OStrukt VALUES (1, 0, 'Zarzad')",
        "INSERT INTO OStrukt VALUES (2, 1, 'Kadry')",
        "INSERT INTO OStrukt VALUES (3, 2, 'Referent')",
        "INSERT INTO OStrukt VALUES (4, 1, 'Kierowca')",
        "INSERT INTO OStrukt VALUES (5, 0, 'Magazyn')",  // two rows with one Id
        "INSERT INTO OStrukt VALUES (5, 0, 'Magazyn')",
        "INSERT INTO OZatrudn VALUES (1, 2003, 3)",  // three of one position and year
        "INSERT INTO OZatrudn VALUES (2, 2003, 3)",
        "INSERT INTO OZatrudn VALUES (3, 2003, 3)",
        "INSERT INTO OZatrudn VALUES (4, 2004, 3)",  // single: stays
        "INSERT INTO OZatrudn VALUES (5, 2003, 4)",  // single: stays
        "INSERT INTO OZatrudn VALUES (6, 2005, 77)",  // no OStrukt row: stays
        "INSERT INTO OZatrudn VALUES (7, 2005, 77)",
        "INSERT INTO OZatrudn VALUES (8, 2006, 5)",  // counted twice through the two rows
        "INSERT INTO OZatrudn VALUES (9, NULL, 4)",  // no year: stays, not reported
        "INSERT INTO OZatrudn VALUES (10, NULL, 4)",
    });
  }

  // Reads the ids back as text, sorted by IdZatr so that a plain vector comparison works. The
  // dereference needs a value in each row, so sample entries must not have a NULL IdZatr.
  std::vector<std::string> RemainingEntries() {
    std::vector<std::string> ids;
    for (const Row& row : QueryRows(db, "SELECT IdZatr FROM OZatrudn ORDER BY IdZatr")) ids.push_back(*row[0]);
    return ids;
  }

  // Has to match the IdZatr values in MakeSample. The commit trigger in the failure test also
  // relies on there being ten.
  const std::vector<std::string> kAllEntries{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"};
};

TEST_F(RunTest, RemovesEveryEntryOfDuplicatedYearsAndPositionsAndReportsThem) {
  MakeSample();
  OpenWindow();
  Choose("KAMO");
  std::string file = dir.File("raport.txt");
  boxes.saveAnswers = {file};
  Start();

  // Each reported pair is \r\n, the year, a comma and blank, the structure path, then \r\n.
  // Position 3 has the path "Zarzad\r\n Kadry\r Referent\r", which is why a lone \r stands just
  // before the closing \r\n of the 2003 item.
  const std::string report = "\r\n2003, Zarzad\r\n Kadry\r Referent\r\r\n\r\n2006, Magazyn\r\n\r\n";
  EXPECT_EQ(boxes.Texts(), (std::vector<std::string>{
                               "message: " + Cp("Usunięto zdublowane wpisy dotyczące danych:") + "\r\n" + report,
                               "save: " + Cp("Zapisz listę stanowisk do pliku :"), kSuccess}));
  // Every copy goes, not all but one: 1, 2 and 3 share 2003 and position 3, and 8 goes because the
  // two rows with Id 5 make it count as two.
  EXPECT_EQ(RemainingEntries(), (std::vector<std::string>{"4", "5", "6", "7", "9", "10"}));
  // Binary mode keeps each \r and \n as written, so the file can be compared exactly.
  std::ifstream in(file, std::ios::binary);
  std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The file holds one more \r\n than the message box shows.
  EXPECT_EQ(written, report + "\r\n");
  EXPECT_FALSE(form->IBDB->Connected());
  EXPECT_EQ(form->ProgressBar->Position(), 0);
}

// With one entry there is no duplicate, so neither the report nor the save question appears and
// the success message is the only box.
TEST_F(RunTest, ARunThatFindsNothingStillEndsWithSuccess) {
  MakeKamo();
  ExecSql(db, {"INSERT INTO OStrukt VALUES (1, 0, 'Zarzad')", "INSERT INTO OZatrudn VALUES (1, 2003, 1)"});
  OpenWindow();
  Choose("KAMO");
  Start();
  EXPECT_EQ(boxes.Texts(), std::vector<std::string>{kSuccess});
  EXPECT_EQ(RemainingEntries(), std::vector<std::string>{"1"});
}

TEST_F(RunTest, OnlyAnExactVersionInTheFirstRowIsAccepted) {
  const std::string wrongVersion = "message: " + Cp("Nieodpowiednia wersja bazy danych");
  const std::string wrongDatabase = "message: " + Cp("Niewłaściwa baza danych");
  // One way to fill ADOSTEP: table holds the statements that build it, where an empty list leaves
  // the table out, and shown is the text expected in the last box.
  struct VersionCase {
    const char* what;
    std::vector<std::string> table;
    std::string shown;
  };
  const VersionCase cases[] = {
      {"exact", {"CREATE TABLE ADOSTEP (Wersja VARCHAR(20), Blokada INTEGER)", "INSERT INTO ADOSTEP VALUES ('kamo85', 0)"}, kSuccess},
      {"capitals", {"CREATE TABLE ADOSTEP (Wersja VARCHAR(20), Blokada INTEGER)", "INSERT INTO ADOSTEP VALUES ('KAMO85', 0)"}, wrongVersion},
      {"trailing blank", {"CREATE TABLE ADOSTEP (Wersja VARCHAR(20), Blokada INTEGER)", "INSERT INTO ADOSTEP VALUES ('kamo85 ', 0)"}, wrongVersion},
      {"five characters", {"CREATE TABLE ADOSTEP (Wersja VARCHAR(20), Blokada INTEGER)", "INSERT INTO ADOSTEP VALUES ('kamo8', 0)"}, wrongVersion},
      {"one more", {"CREATE TABLE ADOSTEP (Wersja VARCHAR(20), Blokada INTEGER)", "INSERT INTO ADOSTEP VALUES ('kamo851', 0)"}, wrongVersion},
      {"empty", {"CREATE TABLE ADOSTEP (Wersja VARCHAR(20), Blokada INTEGER)", "INSERT INTO ADOSTEP VALUES ('', 0)"}, wrongVersion},
      {"NULL", {"CREATE TABLE ADOSTEP (Wersja VARCHAR(20), Blokada INTEGER)", "INSERT INTO ADOSTEP VALUES (NULL, 0)"}, wrongVersion},
      {"no rows", {"CREATE TABLE ADOSTEP (Wersja VARCHAR(20), Blokada INTEGER)"}, wrongVersion},
      {"a later row does not count",
       {"CREATE TABLE ADOSTEP (Wersja VARCHAR(20), Blokada INTEGER)", "INSERT INTO ADOSTEP VALUES ('kamo84', 0)",
        "INSERT INTO ADOSTEP VALUES ('kamo85', 0)"}, wrongVersion},
      {"the first of several rows decides",
       {"CREATE TABLE ADOSTEP (Wersja VARCHAR(20), Blokada INTEGER)", "INSERT INTO ADOSTEP VALUES ('kamo85', 0)",
        "INSERT INTO ADOSTEP VALUES ('kamo84', 0)"}, kSuccess},
      {"CHAR(10) keeps its padding", {"CREATE TABLE ADOSTEP (Wersja CHAR(10), Blokada INTEGER)", "INSERT INTO ADOSTEP VALUES ('kamo85', 0)"}, wrongVersion},
      {"no table", {}, wrongDatabase},
      {"no Blokada", {"CREATE TABLE ADOSTEP (Wersja VARCHAR(20))", "INSERT INTO ADOSTEP VALUES ('kamo85')"}, wrongDatabase},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh file name per case keeps one case's tables and deletions out of the next.
    db = dir.File("v" + std::to_string(n++) + ".fdb");
    KamoOptions options;
    // The cases create ADOSTEP themselves, with differing columns, so the database must start
    // without it.
    options.WithAdoStep = false;
    CreateKamoDatabase(db, options);
    if (!c.table.empty()) ExecSql(db, c.table);
    // Both entries have year 2003 and position 1. An accepted run therefore removes both and a
    // refused one keeps both, which gives the counts "0" and "2" checked at the end.
    ExecSql(db, {"INSERT INTO OStrukt VALUES (1, 0, 'Zarzad')", "INSERT INTO OZatrudn VALUES (1, 2003, 1)",
                 "INSERT INTO OZatrudn VALUES (2, 2003, 1)"});
    // KAMO has to point at this case's file before the window is opened and the alias chosen.
    config.WriteAliases(AliasFor(db));
    config.WriteSettings();
    boxes.shown.clear();
    boxes.saveAnswers.clear();
    OpenWindow();
    Choose("KAMO");
    Start();
    std::vector<std::string> texts = boxes.Texts();
    ASSERT_FALSE(texts.empty());
    // Only the last box is compared, because an accepted run shows its report of the duplicates
    // before the success message.
    EXPECT_EQ(texts.back(), c.shown);
    // A refusal leaves the connection open; the next START closes it first.
    EXPECT_EQ(form->IBDB->Connected(), c.shown != kSuccess);
    delete form;  // closing the program commits nothing of a refused run
    form = nullptr;
    EXPECT_EQ(QueryRows(db, "SELECT COUNT(*) FROM OZatrudn")[0][0], c.shown == kSuccess ? "0" : "2");
  }
}

TEST_F(RunTest, StartAgainAfterARefusalClosesTheOldConnectionFirst) {
  KamoOptions refused;
  refused.Version = "kamo84";
  MakeKamo(refused);
  OpenWindow();
  Choose("KAMO");
  Start();
  ASSERT_TRUE(form->IBDB->Connected());
  // The version is corrected while the form still holds its first connection, so the second press
  // succeeds only if it reads ADOSTEP again.
  ExecSql(db, {"UPDATE ADOSTEP SET Wersja = 'kamo85'"});
  boxes.shown.clear();
  Start();
  EXPECT_EQ(boxes.Texts(), std::vector<std::string>{kSuccess});
}

// A way to make the clean-up fail: setup is run on top of the sample, saveAs is the answer to the
// save question, with nullopt giving no file, and mentions must occur in the text of the last box.
struct FailureCase {
  const char* what;
  std::vector<std::string> setup;
  std::optional<std::string> saveAs;
  const char* mentions;
};

TEST_F(RunTest, AFailureInsideTheCleanUpKeepsEveryEntry) {
  // The first trigger stops only entry 8, of 2006, so deletions from the 2003 group must be undone
  // with it. The commit trigger lets ten entries pass, but the clean-up would leave 6, since 10 -
  // 4 = 6, and is refused at its very end. /dev/full accepts being opened and fails on writing
  // with error 28, no space left.
  const FailureCase cases[] = {
      {"a DELETE that a trigger refuses",
       {"CREATE EXCEPTION no_delete 'Usuwanie zablokowane'",
        "CREATE TRIGGER keep_six FOR OZatrudn BEFORE DELETE AS BEGIN IF (OLD.rok = 2006) THEN EXCEPTION no_delete; END"},
       std::nullopt, "Usuwanie zablokowane"},
      {"a structure that loops", {"UPDATE OStrukt SET IdRodzStrukt = 5 WHERE Id = 5"}, std::nullopt, "Id 5 "},
      {"a report file that cannot be written", {}, "/dev/full", "I/O error 28."},
      {"a commit that fails",
       {"CREATE EXCEPTION no_commit 'Zatwierdzenie odrzucone'",
        "CREATE TRIGGER refuse_commit ON TRANSACTION COMMIT AS BEGIN "
        "IF ((SELECT COUNT(*) FROM OZatrudn) < 10) THEN EXCEPTION no_commit; END"},
       std::nullopt, "Zatwierdzenie odrzucone"},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    db = dir.File("f" + std::to_string(n++) + ".fdb");
    // The sample comes first because the setup statements alter its rows and put triggers on its
    // tables.
    MakeSample();
    ExecSql(db, c.setup);
    boxes.shown.clear();
    boxes.saveAnswers = {c.saveAs};
    OpenWindow();
    Choose("KAMO");
    Start();
    ASSERT_FALSE(boxes.shown.empty());
    const ShownBox& last = boxes.shown.back();
    EXPECT_EQ(last.kind, ShownBox::Error) << last.text;
    EXPECT_NE(last.text.find(c.mentions), std::string::npos) << last.text;
    // The success text must not appear earlier in the run either, not just be missing from the
    // last box.
    for (const auto& text : boxes.Texts()) EXPECT_NE(text, kSuccess);
    // Deletions still pending in the form's transaction would not show up in this query, so the
    // check is repeated once the window is gone.
    EXPECT_EQ(RemainingEntries(), kAllEntries);
    // Neither closing the program nor another run commits the failed one's deletions.
    delete form;
    form = nullptr;
    EXPECT_EQ(RemainingEntries(), kAllEntries);
  }
}

}  // namespace
