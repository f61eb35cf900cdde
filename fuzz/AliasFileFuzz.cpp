// The alias configuration reader on arbitrary file contents: it either
// returns well-formed aliases or raises EDBEngineError naming the file; any
// other exception escapes and counts as a crash.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "AliasFile.h"
#include "Check.h"
#include "Classes.h"
#include "ScratchConfig.h"
#include "Session.h"
#include "SysUtils.h"

namespace {

// Blanks are spaces and tabs here; an empty string counts as trimmed.
bool IsTrimmed(std::string_view s) {
  return s.empty() || (s.front() != ' ' && s.front() != '\t' && s.back() != ' ' && s.back() != '\t');
}

struct Outcome {
  bool Raised = false;
  std::string Message;
  std::vector<TAliasEntry> Aliases;
};

// When the reader raises, the assignment does not happen and Aliases stays empty, so two failed
// reads compare equal on their aliases.
Outcome Read(const std::string& path) {
  Outcome o;
  try {
    o.Aliases = ReadAliasFile(path);
  } catch (const EDBEngineError& e) {
    o.Raised = true;
    o.Message = e.Message();
  }
  return o;
}

// Order matters, both of the aliases and of the parameters inside one.
bool SameAliases(const std::vector<TAliasEntry>& a, const std::vector<TAliasEntry>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i].Name != b[i].Name || a[i].Driver != b[i].Driver || a[i].Params != b[i].Params)
      return false;
  return true;
}

void CheckAliases(const std::vector<TAliasEntry>& aliases) {
  for (std::size_t i = 0; i < aliases.size(); ++i) {
    const TAliasEntry& a = aliases[i];
    FUZZ_CHECK(!a.Name.empty() && IsTrimmed(a.Name) && a.Name.find('\n') == std::string::npos);
    // Comparing with the earlier names alone covers every pair once.
    for (std::size_t j = 0; j < i; ++j) FUZZ_CHECK(aliases[j].Name != a.Name);
    FUZZ_CHECK(IsTrimmed(a.Driver));
    for (const std::string& p : a.Params) {
      auto eq = p.find('=');
      // The first "=" ends the key, which must not be empty, while the value may be and may hold
      // further "=". "A=B=C" is key "A" with value "B=C".
      FUZZ_CHECK(eq != std::string::npos && eq > 0);
      std::string_view key(p.data(), eq);
      // The driver has a field of its own, so TYPE must not turn up among the parameters as well.
      FUZZ_CHECK(IsTrimmed(key) && key != "TYPE");
      FUZZ_CHECK(IsTrimmed(std::string_view(p).substr(eq + 1)));
    }
  }
}

// What the program sees of the same file through the default session.
void CheckSession(const std::vector<TAliasEntry>& aliases) {
  TStringList names;
  Session().GetAliasNames(names);
  FUZZ_CHECK(names.Count() == static_cast<int>(aliases.size()));
  for (std::size_t i = 0; i < aliases.size(); ++i) {
    // The session must list the names in the order of the file.
    FUZZ_CHECK(names.Strings(static_cast<int>(i)) == aliases[i].Name);
    TStringList params;
    Session().GetAliasParams(aliases[i].Name, params);
    FUZZ_CHECK(params.Count() == static_cast<int>(aliases[i].Params.size()));
    FUZZ_CHECK(Session().GetAliasDriverName(aliases[i].Name) == aliases[i].Driver);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Static, so one folder serves all inputs of the process and is removed at exit.
  static ScratchConfig config;
  const std::string path = config.Write("aliases.conf", data, size);
  Outcome lf = Read(path);
  if (lf.Raised) {
    FUZZ_CHECK(lf.Message.find(path) != std::string::npos);
  } else {
    CheckAliases(lf.Aliases);
    // Has to run before the file is rewritten below, as the session is compared with the aliases
    // of this first version.
    CheckSession(lf.Aliases);
  }

  // A file saved with Windows line ends reads the same.
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // With a CR already present the conversion would turn CR LF into CR CR LF, which need not read
  // the same.
  if (text.find('\r') != std::string_view::npos) return 0;
  std::string crlf;
  for (char c : text) {
    // "a\nb" becomes "a\r\nb".
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  // The same path is used again, so even the error messages, which name it, must be identical.
  config.Write("aliases.conf", reinterpret_cast<const std::uint8_t*>(crlf.data()), crlf.size());
  Outcome windows = Read(path);
  FUZZ_CHECK(windows.Raised == lf.Raised && windows.Message == lf.Message);
  FUZZ_CHECK(SameAliases(windows.Aliases, lf.Aliases));
  return 0;
}
