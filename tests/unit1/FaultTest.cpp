// Faults a DBA meets during a run: the server dying, the connection refused,
// a database the program may not write, very large inputs. Each ends by
// reading the database back.

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QPushButton>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <ostream>
#include <thread>

#include "KamoFixture.h"
#include "LoopbackServer.h"
#include "Process.h"
#include "WhenModalOpens.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

const std::string kReportHeading = Cp("Usunięto zdublowane wpisy dotyczące danych:");
const std::string kSuccess = "message: " + Cp("Modyfikacja bazy danych powiodła się.") + "\n\r";
const std::string kNoConnection = "message: " + Cp("Brak połączenia z bazą danych");
const DbLogin kServerLogin{"wuxa", "wuxa-test", ""};

// Every row of the tables a run reads or changes.
struct Contents {
  std::vector<Row> employment, structure, version;
  bool operator==(const Contents&) const = default;
};

void PrintTo(const Contents& contents, std::ostream* out) {
  *out << contents.employment.size() << " OZatrudn, " << contents.structure.size() << " OStrukt, "
       << contents.version.size() << " ADOSTEP rows";
}

Contents ReadContents(const std::string& database, const DbLogin& login = {}) {
  return {QueryRows(database, "SELECT IdZatr, rok, idstan FROM OZatrudn ORDER BY 1, 2, 3", login),
          QueryRows(database, "SELECT Id, IdRodzStrukt, SkrotNazwa FROM OStrukt ORDER BY 1, 2, 3", login),
          QueryRows(database, "SELECT Wersja, Blokada FROM ADOSTEP ORDER BY 1, 2", login)};
}

// Two duplicated groups, 2003 before 2006, and one single entry.
const std::vector<std::string> kSample = {
    "INSERT INTO OStrukt VALUES (1, 0, 'Zarzad')",   "INSERT INTO OStrukt VALUES (2, 1, 'Kadry')",
    "INSERT INTO OStrukt VALUES (3, 2, 'Referent')", "INSERT INTO OStrukt VALUES (5, 0, 'Magazyn')",
    "INSERT INTO OZatrudn VALUES (1, 2003, 3)",      "INSERT INTO OZatrudn VALUES (2, 2003, 3)",
    "INSERT INTO OZatrudn VALUES (3, 2003, 3)",      "INSERT INTO OZatrudn VALUES (4, 2004, 3)",
    "INSERT INTO OZatrudn VALUES (5, 2006, 5)",      "INSERT INTO OZatrudn VALUES (6, 2006, 5)",
};

// Polls until done() holds; false when a minute went by first.
bool WaitUntil(const std::function<bool()>& done) {
  for (auto deadline = std::chrono::steady_clock::now() + 60s; std::chrono::steady_clock::now() < deadline;) {
    if (done()) return true;
    std::this_thread::sleep_for(5ms);
  }
  return false;
}

class FaultTest : public KamoFixture {
 protected:
  // The sample database on the server, offered as KAMO.
  std::string MakeServerSample(const LoopbackServer& server) {
    std::string remote = server.Dsn((server.DataFolder() / "kamo.fdb").string());
    KamoOptions options;
    options.Login = kServerLogin;
    CreateKamoDatabase(remote, options);
    ExecSql(remote, kSample, kServerLogin);
    config.WriteAliases(AliasFor(remote));
    config.WriteSettings("password=" + kServerLogin.Password + "\n");
    return remote;
  }

  // The server makes the mark, a file of its own, as it starts on the second
  // group's rows, then keeps busy for a while.
  static void StallTheSecondGroupsDelete(const std::string& remote, const fs::path& mark) {
    ExecSql(remote,
            {"CREATE TABLE delete_mark EXTERNAL FILE " + SqlQuote(mark.string()) + " (mark CHAR(1))",
             "CREATE TRIGGER stall_2006 FOR OZatrudn BEFORE DELETE AS DECLARE i INTEGER = 0; BEGIN "
             "IF (OLD.rok = 2006) THEN BEGIN INSERT INTO delete_mark VALUES ('x'); "
             "WHILE (i < 200000000) DO i = i + 1; END END"},
            kServerLogin);
  }

  void ExpectNoSuccess() const {
    for (const std::string& text : boxes.Texts()) EXPECT_NE(text, kSuccess);
  }
};

TEST_F(FaultTest, AServerKilledInTheMiddleOfTheCleanUpKeepsEveryEntry) {
  enum KillPoint { WhileTheReportIsShown, InsideTheSecondGroupsDelete };
  for (KillPoint when : {WhileTheReportIsShown, InsideTheSecondGroupsDelete}) {
    SCOPED_TRACE(when == WhileTheReportIsShown ? "while the report is shown" : "inside the second group's DELETE");
    LoopbackServer server("masterkey-test", kServerLogin.Password);
    std::string remote = MakeServerSample(server);
    fs::path mark = server.DataFolder() / "deleting.txt";
    if (when == InsideTheSecondGroupsDelete) StallTheSecondGroupsDelete(remote, mark);
    const Contents before = ReadContents(remote, kServerLogin);

    std::atomic<bool> runEnded = false;
    std::atomic<bool> killedInside = false;
    std::thread killer;
    if (when == WhileTheReportIsShown) {
      boxes.onMessage = [&](const std::string& text) {
        if (text.starts_with(kReportHeading)) server.Crash();
      };
    } else {
      boxes.onMessage = nullptr;
      killer = std::thread([&] {
        if (WaitUntil([&] { return runEnded || fs::exists(mark); }) && !runEnded) {
          server.Crash();
          killedInside = true;
        }
      });
    }
    boxes.shown.clear();
    OpenWindow();
    Choose("KAMO");
    Start();
    runEnded = true;
    if (killer.joinable()) killer.join();
    if (when == InsideTheSecondGroupsDelete) {
      EXPECT_TRUE(killedInside);
    }

    // The report, then the save dialog, come only from a loop that ended.
    ASSERT_EQ(boxes.shown.size(), when == WhileTheReportIsShown ? 3u : 1u);
    const ShownBox& last = boxes.shown.back();
    EXPECT_EQ(last.kind, ShownBox::Error) << last.text;
    EXPECT_NE(last.text.find("the connection."), std::string::npos) << last.text;
    ExpectNoSuccess();
    delete form;  // its connection is dead: closing must not throw
    form = nullptr;

    server.Start();
    EXPECT_EQ(ReadContents(remote, kServerLogin), before);
  }
}

// The workstation's side dying instead: nothing of the program is left to
// roll back, the server must.
TEST_F(FaultTest, AProgramKilledInTheMiddleOfTheCleanUpKeepsEveryEntry) {
  LoopbackServer server("masterkey-test", kServerLogin.Password);
  std::string remote = MakeServerSample(server);
  fs::path mark = server.DataFolder() / "deleting.txt";
  StallTheSecondGroupsDelete(remote, mark);
  const Contents before = ReadContents(remote, kServerLogin);

  ProcessSpec run;
  std::string shown = dir.File("shown");
  run.Args = {RUN_START_PATH, remote, shown, kServerLogin.Password};
  run.Env = {{"TMPDIR", dir.Path().string()}};  // its configuration, left behind by the kill
  pid_t program = StartProcess(run);
  WaitUntil([&] { return fs::exists(mark) || WaitForExit(program, 0ms); });
  const bool reachedTheMark = fs::exists(mark);
  kill(program, SIGKILL);
  StopProcess(program, 10s);  // reaps it
  ASSERT_TRUE(reachedTheMark);
  EXPECT_FALSE(fs::exists(shown));

  // Once the server has let go of the dead attachment, its work is gone too.
  EXPECT_TRUE(WaitUntil([&] {
    return QueryRows(remote, "SELECT COUNT(*) FROM MON$ATTACHMENTS WHERE MON$SYSTEM_FLAG = 0", kServerLogin)[0][0] == "1";
  }));
  EXPECT_EQ(ReadContents(remote, kServerLogin), before);
}

TEST_F(FaultTest, ASecondStartThatCannotConnectChangesNothing) {
  enum Way { ServerStopped, FileMovedAway };
  for (Way way : {ServerStopped, FileMovedAway}) {
    SCOPED_TRACE(way == ServerStopped ? "server stopped" : "file moved away");
    std::optional<LoopbackServer> server;
    std::string database = db;
    DbLogin login;
    if (way == ServerStopped) {
      server.emplace("masterkey-test", kServerLogin.Password);
      database = MakeServerSample(*server);
      login = kServerLogin;
    } else {
      MakeKamo();
      ExecSql(db, kSample);
    }
    OpenWindow();
    Choose("KAMO");
    Start();
    ASSERT_EQ(boxes.Texts().back(), kSuccess);
    const Contents afterFirst = ReadContents(database, login);
    ASSERT_EQ(afterFirst.employment, (std::vector<Row>{{"4", "2004", "3"}}));

    const std::string away = db + ".away";
    if (server)
      server->Stop();
    else
      fs::rename(db, away);
    boxes.shown.clear();
    Start();
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{kNoConnection});
    EXPECT_FALSE(form->IBDB->Connected());
    delete form;
    form = nullptr;

    if (server)
      server->Start();
    else
      fs::rename(away, db);
    EXPECT_EQ(ReadContents(database, login), afterFirst);
    boxes.shown.clear();
  }
}

// The user the program runs as when the test runs as root, so that
// permission bits bind; anyone else runs it as themselves.
constexpr uid_t kOrdinaryUser = 65534;
constexpr gid_t kOrdinaryGroup = 65534;

// Hands a file or folder of the test's to the program's user.
void GiveToOrdinaryUser(const fs::path& path) {
  if (geteuid() == 0 && chown(path.c_str(), kOrdinaryUser, kOrdinaryGroup) != 0)
    throw std::runtime_error("chown " + path.string());
}

TEST_F(FaultTest, ADatabaseTheProgramMayNotWriteIsRefusedWithNothingLost) {
  using Change = std::function<void(const std::string&)>;
  struct ReadOnlyCase {
    const char* what;
    Change make, undo;
    std::string shown;
  };
  const ReadOnlyCase cases[] = {
      {"a file without write permission",
       [](const std::string& file) { fs::permissions(file, fs::perms::owner_write, fs::perm_options::remove); },
       [](const std::string& file) { fs::permissions(file, fs::perms::owner_write, fs::perm_options::add); },
       kNoConnection},
      {"a database in read-only mode", [](const std::string& file) { SetDatabaseReadOnly(file, true); },
       [](const std::string& file) { SetDatabaseReadOnly(file, false); },
       "error: attempted update on read-only database."},
  };
  // The program's user reaches the file through the test's folder, and owns it.
  fs::permissions(dir.Path(), fs::perms::group_exec | fs::perms::others_exec, fs::perm_options::add);
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    db = dir.File("ro" + std::to_string(n) + ".fdb");
    MakeKamo();
    ExecSql(db, kSample);
    const Contents before = ReadContents(db);
    GiveToOrdinaryUser(db);
    c.make(db);

    fs::path own = dir.Path() / ("user" + std::to_string(n++));
    fs::create_directories(own / "lock");
    GiveToOrdinaryUser(own);
    GiveToOrdinaryUser(own / "lock");
    ProcessSpec run;
    run.Args = {RUN_START_PATH, db, (own / "shown").string()};
    run.Env = {{"FIREBIRD_LOCK", (own / "lock").string()}, {"HOME", own.string()}, {"TMPDIR", own.string()},
               {"XDG_RUNTIME_DIR", (own / "runtime").string()}};
    run.User = {kOrdinaryUser, kOrdinaryGroup};
    std::string log = dir.File("run.log");
    ASSERT_EQ(RunProcess(run, log, 120s), 0) << ReadTextFile(log);
    EXPECT_EQ(ReadTextFile((own / "shown").string()), c.shown + '\0');

    c.undo(db);
    EXPECT_EQ(ReadContents(db), before);
  }
}

// The real box, shown offscreen, answered with its OK button once it is open.
class RealMessageBoxes : public ModalRecorder {
 public:
  void MessageBox(const std::string& caption, const std::string& text) override {
    ModalRecorder::MessageBox(caption, text);
    bool answered = false;
    WhenModalOpens([&](QWidget* box) {
      for (QPushButton* button : box->findChildren<QPushButton*>())
        if (button->text() == "OK") {
          opened.push_back(box->isVisible() && box->isWindow() ? box->windowTitle().toStdString() : "");
          answered = true;
        }
    });
    QtModalWindows().MessageBox(caption, text);
    if (!answered) opened.push_back("closed without OK");
  }
  // The title of each real box that opened and was answered.
  std::vector<std::string> opened;
};

// The peak resident size since the last reset, in kB.
long PeakResidentKb() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.starts_with("VmHWM:")) return std::stol(line.substr(6));
  return -1;
}

void ResetPeakResident() { std::ofstream("/proc/self/clear_refs") << "5"; }

TEST_F(FaultTest, AHundredThousandGroupsAndAHundredThousandLevelsInOneRun) {
  MakeKamo();
  // A chain of 100,000 levels with one duplicated group at its bottom; 1,000
  // top units, each with a duplicated group in each of 100 years and a
  // single entry that stays.
  ExecSql(db, {
      "EXECUTE BLOCK AS DECLARE i INTEGER = 1; BEGIN "
      "WHILE (i <= 100000) DO BEGIN INSERT INTO OStrukt VALUES (:i, :i - 1, 'L'); i = i + 1; END END",
      "EXECUTE BLOCK AS DECLARE u INTEGER = 0; DECLARE y INTEGER; BEGIN "
      "WHILE (u < 1000) DO BEGIN "
      "INSERT INTO OStrukt VALUES (200000 + :u, 0, 'U' || :u); y = 0; "
      "WHILE (y < 100) DO BEGIN "
      "INSERT INTO OZatrudn VALUES (NULL, 1900 + :y, 200000 + :u); "
      "INSERT INTO OZatrudn VALUES (NULL, 1900 + :y, 200000 + :u); y = y + 1; END "
      "INSERT INTO OZatrudn VALUES (:u, 2100, 200000 + :u); u = u + 1; END END",
      "INSERT INTO OZatrudn VALUES (NULL, 2200, 100000)",
      "INSERT INTO OZatrudn VALUES (NULL, 2200, 100000)",
  });
  const Contents before = ReadContents(db);
  ASSERT_EQ(before.employment.size(), 201002u);
  OpenWindow();
  Choose("KAMO");
  RealMessageBoxes real;
  std::string file = dir.File("raport.txt");
  real.saveAnswers = {file};

  ResetPeakResident();
  const long residentBefore = PeakResidentKb();
  Start();
  const long growthKb = PeakResidentKb() - residentBefore;
  RecordProperty("PeakResidentGrowthKb", std::to_string(growthKb));

  ASSERT_EQ(real.shown.size(), 3u);
  EXPECT_EQ(real.Texts().back(), kSuccess);
  // The report and the success message, each in a real box.
  EXPECT_EQ(real.opened, (std::vector<std::string>{real.shown[0].caption, real.shown[2].caption}));
  const std::string& reportBox = real.shown[0].text;
  ASSERT_TRUE(reportBox.starts_with(kReportHeading + "\r\n"));
  const std::string report = reportBox.substr(kReportHeading.size() + 2);
  EXPECT_EQ(std::count(report.begin(), report.end(), ','), 100001);
  std::string chain = "\r\n2200, L\r\n";
  for (int i = 1; i < 100000; ++i) chain += " L\r";
  EXPECT_NE(report.find(chain + "\r\n"), std::string::npos);
  EXPECT_EQ(ReadTextFile(file), report + "\r\n");
  // The report is about 2 MB; the rest is the box's and the engine's room.
  EXPECT_LT(growthKb, 512 * 1024);

  Contents after = before;
  std::erase_if(after.employment, [](const Row& entry) { return *entry[1] != "2100"; });
  ASSERT_EQ(after.employment.size(), 1000u);
  EXPECT_EQ(ReadContents(db), after);
}

}  // namespace
