// The structure path of a unit, read level by level from OStrukt.

#include "KamoFixture.h"

namespace {

// Calls BuildStructurePath directly on an open connection, without pressing START, so the exact
// bytes of a path can be checked for any unit.
class StructurePathTest : public KamoFixture {
 protected:
  void Connect(const std::vector<std::string>& rows) {
    MakeKamo();
    ExecSql(db, rows);
    OpenWindow();
    // Dialect and file name are set before Open, which connects with them.
    form->IBDB->SetSQLDialect(1);
    form->IBDB->SetDatabaseName(db);
    form->IBDB->Open();
  }
};

TEST_F(StructurePathTest, LaysOutEachLevelFromTheTopDown) {
  // The split literals such as "Z\xB9" "dy" are needed: d is a hexadecimal digit and would
  // otherwise be read as part of the escape.
  Connect({
      "INSERT INTO OStrukt VALUES (1, 0, 'Zarzad')",
      "INSERT INTO OStrukt VALUES (2, 1, 'Kadry')",
      "INSERT INTO OStrukt VALUES (3, 2, 'Referent')",
      "INSERT INTO OStrukt VALUES (10, 99, 'Sierota')",  // parent has no row
      "INSERT INTO OStrukt VALUES (11, 10, 'Dziecko')",
      "INSERT INTO OStrukt VALUES (20, NULL, 'Bez rodzica')",
      "INSERT INTO OStrukt VALUES (21, 20, NULL)",
      "INSERT INTO OStrukt VALUES (-5, 0, 'Ujemny')",
      "INSERT INTO OStrukt VALUES (30, -5, 'Pod ujemnym')",
      "INSERT INTO OStrukt VALUES (40, 0, 'Z\xB9" "dy  ')",  // code page 1250 and trailing blanks
      "INSERT INTO OStrukt VALUES (41, 40, '\xA3\xF3" "d\x9F ')",
  });
  struct PathCase {
    int id;
    std::string path;
  };
  // The top unit ends in \r\n, and each lower one is a blank, its name and \r. A missing row gives
  // a bare \r, even as the parent of unit 10, while a parent of 0 or NULL ends the path. A NULL
  // name leaves its level in place but empty.
  const PathCase cases[] = {
      {1, "Zarzad\r\n"},
      {3, "Zarzad\r\n Kadry\r Referent\r"},
      {999, "\r"},
      {11, "\r Sierota\r Dziecko\r"},
      {20, "Bez rodzica\r\n"},
      {21, "Bez rodzica\r\n \r"},
      {30, "Ujemny\r\n Pod ujemnym\r"},
      {41, "Z\xB9" "dy  \r\n \xA3\xF3" "d\x9F \r"},
  };
  for (const auto& c : cases) EXPECT_EQ(form->BuildStructurePath(c.id), c.path) << c.id;
  // The worked example's path is 25 bytes.
  EXPECT_EQ(form->BuildStructurePath(3).size(), 25u);
}

TEST_F(StructurePathTest, ALoopNamesTheUnitWhereItCloses) {
  Connect({
      "INSERT INTO OStrukt VALUES (1, 3, 'A')",
      "INSERT INTO OStrukt VALUES (2, 1, 'B')",
      "INSERT INTO OStrukt VALUES (3, 2, 'C')",
      "INSERT INTO OStrukt VALUES (7, 7, 'Self')",
  });
  struct LoopCase {
    int asked;
    const char* named;
  };
  // From 2 the parents run 1, 3 and back to 2, and 7 is its own parent. The blank after the number
  // keeps a longer Id such as 21 from matching.
  for (const auto& c : {LoopCase{2, "Id 2 "}, LoopCase{7, "Id 7 "}}) {
    try {
      form->BuildStructurePath(c.asked);
      ADD_FAILURE() << "no failure for " << c.asked;
    } catch (const Exception& e) {
      EXPECT_NE(e.Message().find(c.named), std::string::npos) << e.Message();
    }
  }
}

// Each unit i has the parent i - 1, so unit 1 is the top and the path has one \r\n level followed
// by 99,999 others. Mere depth must not be taken for a loop.
TEST_F(StructurePathTest, AChainOfAHundredThousandLevelsIsFollowed) {
  Connect({
      "EXECUTE BLOCK AS DECLARE i INTEGER = 1; BEGIN "
      "WHILE (i <= 100000) DO BEGIN INSERT INTO OStrukt VALUES (:i, :i - 1, 'L'); i = i + 1; END END",
  });
  std::string expected = "L\r\n";
  for (int i = 1; i < 100000; ++i) expected += " L\r";
  EXPECT_EQ(form->BuildStructurePath(100000), expected);
}

}  // namespace
