/*
 * Times a press of the start button in the real window, a pair of SQL statements doing the same
 * removal, and the message box with a large report. The button run and the reference both end with
 * a report file in the same layout, so the two files can be compared byte for byte. The timers
 * leave out the surrounding work: creating the window in one case, sorting and formatting the rows
 * in the other. Figures go to standard output as a single result line, which a failed button run
 * omits.
 */
#include "Measurements.h"

#include <sys/resource.h>

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <tuple>
#include <vector>

#include "CodePage.h"
#include "ConfigHome.h"
#include "Dialogs.h"
#include "FirebirdLock.h"
#include "Forms.h"
#include "IBDatabase.h"
#include "IBQuery.h"
#include "IBTransaction.h"
#include "ModalRecorder.h"
#include "TextFile.h"
#include "Unit1.h"
#include "WhenModalOpens.h"

namespace {

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// On Linux ru_maxrss is in kilobytes and is the highest value since the process started. It never
// falls, so it includes whatever was done before or after the timed stretch.
long PeakKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// Converted once and kept. MeasureRun recognises the program's message by this prefix, and
// MeasureReportBox puts it in front of its own report.
const std::string& RemovedHeading() {
  static const std::string heading = Cp1250FromUtf8("Usunięto zdublowane wpisy dotyczące danych:") + "\r\n";
  return heading;
}

// The file as the program writes it.
void WriteReport(const std::string& fileName, const std::string& report) {
  TTextFile file;
  file.Rewrite(fileName);
  file.Write(report);
  // This closing line end is the two extra bytes that MeasureReportBox adds to the report's size.
  file.WriteLn();
  file.Close();
}

// The reference's two statements pick the program's groups and entries
// wherever OStrukt.Id is unique, as in the generated databases.

// The duplicated groups of positions in the structure, each with its path up
// to the top, one row per level. Grouping before the join is the faster way.
constexpr const char* kPathsSql =
    "WITH RECURSIVE dup AS (SELECT rok, idstan FROM OZatrudn GROUP BY rok, idstan HAVING COUNT(*) > 1), "
    "up (rok, idstan, depth, parent, name) AS ("
    "SELECT d.rok, d.idstan, 0, s.IdRodzStrukt, s.SkrotNazwa FROM dup d JOIN OStrukt s ON s.Id = d.idstan "
    "WHERE d.rok IS NOT NULL "
    "UNION ALL "
    "SELECT u.rok, u.idstan, u.depth + 1, s.IdRodzStrukt, s.SkrotNazwa FROM up u JOIN OStrukt s ON s.Id = u.parent "
    "WHERE u.parent <> 0) "
    "SELECT rok, idstan, depth, name FROM up";

// Every entry of a year and position with another entry, when the position
// is in the structure; faster than counting each entry's group.
constexpr const char* kDeleteSql =
    "DELETE FROM OZatrudn z WHERE EXISTS (SELECT 1 FROM OZatrudn d WHERE d.idstan = z.idstan AND d.rok = z.rok "
    "AND d.RDB$DB_KEY <> z.RDB$DB_KEY) AND EXISTS (SELECT 1 FROM OStrukt s WHERE s.Id = z.idstan)";

// One level of a duplicated group's path. Depth is 0 at the position itself and grows towards the
// top.
struct PathRow {
  int Year;
  int Position;
  int Depth;
  std::string Name;
};

// The program's report from the rows: groups in the order of its select,
// each path from the top down.
std::string ReportFromRows(std::vector<PathRow> rows) {
  // The query has no ORDER BY, so the order is made here. Depth is taken from the opposite sides,
  // which sorts it downwards: a four-level path comes out as depths 3, 2, 1, 0, top first.
  std::sort(rows.begin(), rows.end(), [](const PathRow& a, const PathRow& b) {
    return std::tie(a.Year, a.Position, b.Depth) < std::tie(b.Year, b.Position, a.Depth);
  });
  std::string report;
  for (std::size_t first = 0; first < rows.size();) {
    // After the sort a group's rows are adjacent, so [first, end) is one year and position.
    std::size_t end = first + 1;
    while (end < rows.size() && rows[end].Year == rows[first].Year && rows[end].Position == rows[first].Position)
      ++end;
    // The top ends with CR LF, while the lower levels start with a space and end with a bare CR.
    // Position 113 of a generated database gives "Zarząd", " Dział 3", " Sekcja 13", " Stanowisko
    // 113".
    std::string path = rows[first].Name + "\r\n";
    for (std::size_t level = first + 1; level < end; ++level) path += " " + rows[level].Name + "\r";
    AppendReportEntry(report, std::to_string(rows[first].Year), path);
    first = end;
  }
  return report;
}

}  // namespace

int MeasureRun(int& argc, char** argv, const std::string& database, const std::string& reportFile) {
  TApplication application(argc, argv);
  ConfigHome config;
  // The file defines a single alias, which is why index 0 is the one to select below.
  config.WriteAliases("[KAMO]\nTYPE=INTRBASE\nSERVER NAME=" + database + "\nUSER NAME=wuxa\n");
  config.WriteSettings();
  ModalRecorder boxes;
  boxes.saveAnswers = {reportFile};
  Application->CreateForm(frmMain);
  frmMain->Show();
  frmMain->cmbAlias->SetItemIndex(0);

  // click() runs the button's handler before it returns, so the time covers the whole run,
  // including the boxes the recorder answers.
  auto start = Clock::now();
  frmMain->bbStart->Button()->click();
  double seconds = Since(start);
  delete frmMain;
  frmMain = nullptr;

  // The size is tested first, as the indexing relies on it. The expected sequence is the removal
  // report, the save dialog and the success message; anything else gives exit code 1 and no
  // timing.
  const bool reported = boxes.shown.size() == 3 && boxes.shown[0].kind == ShownBox::Message &&
                        boxes.shown[0].text.starts_with(RemovedHeading()) && boxes.shown[1].kind == ShownBox::Save &&
                        boxes.shown[2].text == Cp1250FromUtf8("Modyfikacja bazy danych powiodła się.") + "\n\r";
  if (!reported) {
    std::printf("the run did not end as expected; it showed:\n");
    // Cut to 200 bytes each, because a report can run to megabytes.
    for (const std::string& text : boxes.Texts()) std::printf("  %.200s\n", text.c_str());
    return 1;
  }
  std::printf("result seconds=%.6f peak_kb=%ld\n", seconds, PeakKilobytes());
  return 0;
}

int MeasureReference(const std::string& database, const std::string& reportFile) {
  EnsureFirebirdLock();
  TIBDatabase connection(nullptr);
  TIBTransaction transaction(nullptr);
  TIBQuery paths(nullptr);
  TIBQuery remove(nullptr);
  connection.SetDatabaseName(database);
  connection.SetSQLDialect(1);
  connection.Params().Add("user_name=wuxa");
  connection.Params().Add("password=bench");
  transaction.SetDefaultDatabase(&connection);
  paths.SetDatabase(&connection);
  remove.SetDatabase(&connection);

  // The time runs from connecting to disconnecting, with the commit inside it.
  auto start = Clock::now();
  connection.Open();
  std::vector<PathRow> rows;
  paths.SetSQL(kPathsSql);
  // The paths must be read before the delete, which removes the very duplicates this query looks
  // for.
  for (paths.Open(); !paths.Eof(); paths.Next())
    rows.push_back({paths.Fields(0).AsInteger(), paths.Fields(1).AsInteger(), paths.Fields(2).AsInteger(),
                    paths.Fields(3).AsString()});
  paths.Close();
  remove.SetSQL(kDeleteSql);
  remove.ExecSQL();
  const int removed = remove.RowsAffected();
  transaction.Commit();
  connection.Close();
  double seconds = Since(start);

  // Outside the timer, but before the peak is read, so the reported memory includes sorting the
  // rows and building the text.
  WriteReport(reportFile, ReportFromRows(std::move(rows)));
  std::printf("result seconds=%.6f peak_kb=%ld removed=%d\n", seconds, PeakKilobytes(), removed);
  return 0;
}

int MeasureReportBox(int& argc, char** argv, int groups, const std::string& reportFile) {
  TApplication application(argc, argv);
  std::string report;
  const std::string top = Cp1250FromUtf8("Zarząd");
  // The names follow the generated structure: g = 113 gives year 2018, Dział 3, Sekcja 13 and
  // Stanowisko 113.
  for (int g = 0; g < groups; ++g)
    AppendReportEntry(report, std::to_string(2005 + g % 20),
                      top + "\r\n" + Cp1250FromUtf8(" Dział ") + std::to_string(g % 10) + "\r Sekcja " +
                          std::to_string(g % 100) + "\r Stanowisko " + std::to_string(g) + "\r");
  const std::string text = RemovedHeading() + report;

  // OK is pressed as soon as the box is shown and painted.
  auto start = Clock::now();
  // Stays -1 if the callback never runs, which cannot be mistaken for a time.
  double shown = -1;
  WhenModalOpens(
      [&](QWidget* box) {
        // repaint() draws at once, where update() would only queue the drawing and leave it out of
        // the figure.
        box->repaint();
        shown = Since(start);
      },
      Qt::Key_Return, 1);
  // Blocks until the box is closed, so the key press has to be arranged beforehand.
  QtModalWindows().MessageBox(Application->Title(), text);
  double closed = Since(start);

  start = Clock::now();
  WriteReport(reportFile, report);
  double file = Since(start);
  std::printf("result shown=%.6f closed=%.6f file=%.6f bytes=%zu peak_kb=%ld\n", shown, closed, file,
              report.size() + 2, PeakKilobytes());
  return 0;
}
