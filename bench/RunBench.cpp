// How long a whole run takes on generated databases of growing size, against
// a set-based reference on an identical copy, measured in the same run.
//
//   run_bench [entries ...]   (default 10000 100000 1000000)

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "FirebirdLock.h"
#include "Generator.h"
#include "Measurements.h"
#include "Process.h"
#include "TempDir.h"
#include "TestDatabase.h"

namespace {

// Number of groups in the report that MeasureBox has shown and written.
constexpr int kBoxGroups = 10000;

using Figures = std::map<std::string, double>;

// Runs this program in one of its measuring roles; the figures of its result
// line, or nothing (and its output shown) when it failed.
std::optional<Figures> Measure(const TempDir& dir, const std::vector<std::string>& role) {
  ProcessSpec spec;
  // The link gives the executable's real path, so the child is this same program whatever argv[0]
  // or the current folder is.
  spec.Args = {std::filesystem::read_symlink("/proc/self/exe").string()};
  spec.Args.insert(spec.Args.end(), role.begin(), role.end());
  const std::string output = dir.File("measure.out");
  int code = RunProcess(spec, output, std::chrono::hours(2));
  std::istringstream lines(ReadTextFile(output));
  for (std::string line; std::getline(lines, line);) {
    // Other output around the result line is skipped. A non-zero exit code rejects even a line
    // that looks like a result.
    if (code != 0 || !line.starts_with("result ")) continue;
    Figures figures;
    // Skips the seven characters of "result ". A field "seconds=1.5" then becomes
    // figures["seconds"] = 1.5.
    std::istringstream fields(line.substr(7));
    for (std::string field; fields >> field;) {
      auto eq = field.find('=');
      if (eq != std::string::npos) figures[field.substr(0, eq)] = std::atof(field.c_str() + eq + 1);
    }
    return figures;
  }
  // Also reached with exit code 0, when the output held no result line.
  std::fprintf(stderr, "%s failed (exit code %d):\n%s\n", role[0].c_str(), code, ReadTextFile(output).c_str());
  return std::nullopt;
}

// What is left, to tell whether both copies lost the same entries.
std::string Remaining(const std::string& database) {
  // An aggregate without GROUP BY gives one row even for an empty table, so [0] exists; the sum is
  // then null and shows as "-". A million ids add up to about 5e11, too much for 32 bits but exact
  // in a double.
  Row row = QueryRows(database, "SELECT COUNT(*), SUM(CAST(IdZatr AS DOUBLE PRECISION)) FROM OZatrudn")[0];
  return row[0].value_or("-") + " entries, id sum " + row[1].value_or("-");
}

double Megabytes(double kilobytes) { return kilobytes / 1024; }

// Returns false when a measurement failed or the two results differ. For 10000 entries the shape
// is 909 groups and 9091 pairs, so 1818 entries should go and 8182 stay.
bool MeasureSize(int entries) {
  const BenchShape shape = ShapeFor(entries);
  TempDir dir;
  const std::string run = dir.File("run.fdb"), reference = dir.File("reference.fdb");
  auto start = std::chrono::steady_clock::now();
  GenerateKamo(run, shape);
  // Copied before either measurement, since both delete entries from their database.
  std::filesystem::copy_file(run, reference);
  std::printf("%d entries, %d groups: generated in %.1f s\n", shape.Entries, shape.Groups,
              std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  std::fflush(stdout);

  const std::string runReport = dir.File("run.txt"), referenceReport = dir.File("reference.txt");
  // Both measurements run before either is checked, so a failure of the first does not hide one in
  // the second.
  auto real = Measure(dir, {"--run", run, runReport});
  auto set = Measure(dir, {"--reference", reference, referenceReport});
  if (!real || !set) return false;
  // operator[] gives 0 for a name the result line lacks. As there is at least one group, a missing
  // "removed" fails the check below.
  const double removed = (*set)["removed"];
  std::printf(
      "%d entries, %d groups: run %.2f s, reference %.2f s, ratio %.2f; peak memory run %.0f MB, reference %.0f MB; "
      "%.0f us per group (reference %.0f)\n",
      shape.Entries, shape.Groups, (*real)["seconds"], (*set)["seconds"], (*real)["seconds"] / (*set)["seconds"],
      Megabytes((*real)["peak_kb"]), Megabytes((*set)["peak_kb"]), (*real)["seconds"] / shape.Groups * 1e6,
      (*set)["seconds"] / shape.Groups * 1e6);
  std::fflush(stdout);

  bool same = true;
  const std::string left = Remaining(run), leftReference = Remaining(reference);
  // A duplicated group has two entries and loses both, hence twice the number of groups.
  if (left != leftReference || removed != 2.0 * shape.Groups) {
    std::printf("error: the run left %s, the reference %s after removing %.0f\n", left.c_str(),
                leftReference.c_str(), removed);
    same = false;
  }
  // Differing contents are an error even when the remaining entries agree, as the order and layout
  // of the report count too.
  if (ReadTextFile(runReport) != ReadTextFile(referenceReport)) {
    std::printf("error: the run's report differs from the reference's\n");
    same = false;
  }
  std::fflush(stdout);
  return same;
}

bool MeasureBox() {
  TempDir dir;
  auto box = Measure(dir, {"--box", std::to_string(kBoxGroups), dir.File("box.txt")});
  if (!box) return false;
  std::printf("report of %d groups: box shown in %.3f s, closed after %.3f s; file of %.0f kB written in %.3f s\n",
              kBoxGroups, (*box)["shown"], (*box)["closed"], (*box)["bytes"] / 1024, (*box)["file"]);
  std::fflush(stdout);
  return true;
}

}  // namespace

// Serves as both the driver and its own child: Measure starts this program again with a role as
// the first argument.
int main(int argc, char** argv) {
  // The final 0 keeps a platform already set in the environment. It must come before the
  // application object is created, which reads it.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // The measuring processes must share the generator's lock folder.
  EnsureFirebirdLock();
  const std::string role = argc > 1 ? argv[1] : "";
  // A role with the wrong number of arguments falls through to the size loop, where atoi makes it
  // 0 and the usage text appears.
  if (role == "--run" && argc == 4) return MeasureRun(argc, argv, argv[2], argv[3]);
  if (role == "--reference" && argc == 4) return MeasureReference(argv[2], argv[3]);
  if (role == "--box" && argc == 4) return MeasureReportBox(argc, argv, std::atoi(argv[2]), argv[3]);

  std::vector<int> sizes;
  for (int i = 1; i < argc; ++i) {
    int entries = std::atoi(argv[i]);
    // Fewer than 11 entries would give entries / 11 = 0 groups, and MeasureSize divides by that
    // number.
    if (entries < 11) {
      std::fprintf(stderr, "usage: %s [entries ...]   (each at least 11)\n", argv[0]);
      return 2;
    }
    sizes.push_back(entries);
  }
  if (sizes.empty()) sizes = {10000, 100000, 1000000};
  bool ok = true;
  try {
    // The call stands left of && so that the remaining sizes still run after one has failed.
    for (int entries : sizes) ok = MeasureSize(entries) && ok;
    ok = MeasureBox() && ok;
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "%s\n", failure.what());
    return 1;
  }
  return ok ? 0 : 1;
}
