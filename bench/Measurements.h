#pragma once
// The measurements, each run in a process of its own so that its peak memory
// is its own. Each prints one line "result name=value ..." and returns the
// exit code.

#include <string>

// A press of START in the real window, the report saved to reportFile.
int MeasureRun(int& argc, char** argv, const std::string& database, const std::string& reportFile);

// One statement reading the paths, one deleting the same entries, committed;
// the report the program would write then goes to reportFile, untimed.
int MeasureReference(const std::string& database, const std::string& reportFile);

// The real message box with a report of that many entries, and its file.
int MeasureReportBox(int& argc, char** argv, int groups, const std::string& reportFile);
