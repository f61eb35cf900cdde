#pragma once
// The alias configuration file: sections "[NAME]", each with an optional
// "TYPE=driver" line and "name=value" parameter lines.

#include <string>
#include <vector>

struct TAliasEntry {
  std::string Name;
  std::string Driver;               // "" when the section has no TYPE line
  std::vector<std::string> Params;  // "name=value", both trimmed, in file order
};

// Reads and checks the whole file; any fault raises EDBEngineError naming the
// file (and the line where there is one).
std::vector<TAliasEntry> ReadAliasFile(const std::string& path);
