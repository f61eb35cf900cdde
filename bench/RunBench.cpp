// How long a whole run takes on a large database, against one set-based
// DELETE of the same entries on a copy of it, measured in the same run.
//
//   run_bench [groups]   (default 50000 duplicated groups, 4 levels deep)

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "Dialogs.h"
#include "Forms.h"
#include "Settings.h"
#include "TempDir.h"
#include "TestDatabase.h"
#include "Unit1.h"

namespace {

// Answers every box at once; the report goes to a file.
class Answers : public TModalSeam {
 public:
  explicit Answers(std::string file) : file_(std::move(file)) { SetModalSeam(this); }
  ~Answers() override { SetModalSeam(nullptr); }
  void MessageBox(const std::string&, const std::string&) override {}
  void ErrorBox(const std::string&, const std::string& text) override { error = text; }
  void ApplicationErrorBox(const std::string& text) override { error = text; }
  std::optional<std::string> SaveDialog(const TSaveDialogRequest&) override { return file_; }
  std::string error;

 private:
  std::string file_;
};

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void Fill(const std::string& db, int groups) {
  CreateKamoDatabase(db);
  // Top, 10 departments, 100 sections, 1000 positions; each duplicated group
  // has two entries, and four times as many single entries stand beside them.
  ExecSql(db, {
      "INSERT INTO OStrukt VALUES (1, 0, 'Zarzad')",
      "EXECUTE BLOCK AS DECLARE i INTEGER = 0; BEGIN WHILE (i < 1110) DO BEGIN "
      "INSERT INTO OStrukt VALUES (:i + 2, CASE WHEN :i < 10 THEN 1 WHEN :i < 110 THEN 2 + (:i - 10) / 10 "
      "ELSE 12 + (:i - 110) / 10 END, 'Jednostka ' || :i); i = i + 1; END END",
  });
  ExecSql(db, {"EXECUTE BLOCK AS DECLARE g INTEGER = 0; BEGIN WHILE (g < " + std::to_string(groups) +
               ") DO BEGIN "
               "INSERT INTO OZatrudn VALUES (:g * 2, 1000 + :g / 1000, 112 + MOD(:g, 1000)); "
               "INSERT INTO OZatrudn VALUES (:g * 2 + 1, 1000 + :g / 1000, 112 + MOD(:g, 1000)); "
               "INSERT INTO OZatrudn VALUES (-1 - :g * 4, 3000 + :g / 250, 112 + MOD(:g, 1000)); "
               "INSERT INTO OZatrudn VALUES (-2 - :g * 4, 3000 + :g / 250, 112 + MOD(:g + 250, 1000)); "
               "INSERT INTO OZatrudn VALUES (-3 - :g * 4, 3000 + :g / 250, 112 + MOD(:g + 500, 1000)); "
               "INSERT INTO OZatrudn VALUES (-4 - :g * 4, 3000 + :g / 250, 112 + MOD(:g + 750, 1000)); "
               "g = g + 1; END END"});
}

}  // namespace

int main(int argc, char** argv) {
  const int groups = argc > 1 ? std::atoi(argv[1]) : 50000;
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  TApplication application(argc, argv);
  TempDir dir;
  setenv("XDG_CONFIG_HOME", dir.Path().c_str(), 1);
  std::filesystem::create_directories(dir.Path() / "kamoadmin-update");
  std::string db = dir.File("run.fdb"), reference = dir.File("reference.fdb");
  {
    FILE* aliases = std::fopen((dir.Path() / "kamoadmin-update/aliases.conf").c_str(), "w");
    std::fprintf(aliases, "[KAMO]\nTYPE=INTRBASE\nSERVER NAME=%s\nUSER NAME=wuxa\n", db.c_str());
    std::fclose(aliases);
    FILE* settings = std::fopen((dir.Path() / "kamoadmin-update/settings.conf").c_str(), "w");
    std::fprintf(settings, "password=bench\n");
    std::fclose(settings);
    std::filesystem::permissions(dir.Path() / "kamoadmin-update/settings.conf", std::filesystem::perms::owner_read);
  }
  SetSettings(TSettings::Load());
  Fill(db, groups);
  std::filesystem::copy_file(db, reference);

  Answers answers(dir.File("report.txt"));
  Application->CreateForm(frmMain);
  frmMain->Show();
  frmMain->cmbAlias->SetItemIndex(0);
  auto start = std::chrono::steady_clock::now();
  frmMain->bbStart->Click();
  double run = Seconds(start);
  if (!answers.error.empty()) {
    std::fprintf(stderr, "run failed: %s\n", answers.error.c_str());
    return 1;
  }

  start = std::chrono::steady_clock::now();
  ExecSql(reference, {"DELETE FROM OZatrudn z WHERE z.rok IS NOT NULL AND (SELECT COUNT(*) FROM OZatrudn d "
                      "JOIN OStrukt s ON s.Id = d.idstan WHERE d.idstan = z.idstan AND d.rok = z.rok) > 1"});
  double setBased = Seconds(start);

  auto left = QueryRows(db, "SELECT COUNT(*) FROM OZatrudn")[0][0].value_or("?");
  auto leftReference = QueryRows(reference, "SELECT COUNT(*) FROM OZatrudn")[0][0].value_or("?");
  std::printf("groups %d, entries left %s (reference %s)\n", groups, left.c_str(), leftReference.c_str());
  std::printf("whole run (report shown and saved): %.2f s\n", run);
  std::printf("one set-based DELETE:               %.2f s\n", setBased);
  std::printf("ratio run / set-based:              %.1f\n", run / setBased);
  delete frmMain;
  return left == leftReference ? 0 : 1;
}
