/*
 * Parses the alias configuration in one pass, line by line, into entries in file order. A section
 * header starts a new entry and the lines after it go into the last one, so nothing but blanks and
 * comments may come before the first header. The first fault raises an exception, so callers get
 * the whole list or none of it.
 */
#include "AliasFile.h"

#include <cstring>
#include <string_view>

#include "ConfigFile.h"
#include "SysUtils.h"

namespace {

[[noreturn]] void LineError(const std::string& path, std::size_t lineNo, const char* what,
                            const std::string& line) {
  throw EDBEngineError(Format("%s, line %zu: %s: %s", path.c_str(), lineNo, what, line.c_str()));
}

}  // namespace

std::vector<TAliasEntry> ReadAliasFile(const std::string& path) {
  configfile::FileText file = configfile::ReadFileText(path);
  if (file.Error != 0)
    throw EDBEngineError(Format("Cannot read the alias configuration %s: %s", path.c_str(),
                                std::strerror(file.Error)));

  std::vector<TAliasEntry> aliases;
  std::vector<std::string> lines = configfile::SplitLines(file.Text);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    const std::size_t lineNo = i + 1;
    std::string_view text = configfile::TrimBlanks(line);
    if (configfile::IsSkipped(text)) continue;

    // "[ MAIN ]" gives the name "MAIN". A header without its closing bracket falls through and is
    // treated as a parameter line.
    if (text.front() == '[' && text.back() == ']' && text.size() >= 2) {
      std::string name(configfile::TrimBlanks(text.substr(1, text.size() - 2)));
      if (name.empty()) LineError(path, lineNo, "an empty alias name", line);
      for (const TAliasEntry& a : aliases)
        if (a.Name == name) LineError(path, lineNo, "a second section of the same alias name", line);
      aliases.push_back(TAliasEntry{std::move(name), {}, {}});
      continue;
    }

    if (aliases.empty()) LineError(path, lineNo, "a line outside an alias section", line);
    // Only the first "=" separates, so a value may contain more: "PATH = a=b" is stored as
    // "PATH=a=b".
    auto eq = text.find('=');
    if (eq == std::string_view::npos) LineError(path, lineNo, "a line without \"=\"", line);
    std::string_view key = configfile::TrimBlanks(text.substr(0, eq));
    std::string_view value = configfile::TrimBlanks(text.substr(eq + 1));
    if (key.empty()) LineError(path, lineNo, "a parameter without a name", line);

    TAliasEntry& alias = aliases.back();
    // The match is exact, so "type=X" is stored as an ordinary parameter and shifts the positions
    // of those after it, which the main window relies on.
    if (key == "TYPE") {
      // Two drivers for one alias is a slip that would otherwise pass unseen.
      if (!alias.Driver.empty()) LineError(path, lineNo, "a second TYPE line in the alias", line);
      alias.Driver = std::string(value);
    } else {
      alias.Params.push_back(std::string(key) + "=" + std::string(value));
    }
  }
  return aliases;
}
