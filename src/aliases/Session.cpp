/*
 * Answers alias queries by parsing aliases.conf again on each call and keeping nothing between
 * calls. An alias listed a moment ago can therefore be unknown to the next call, which then raises
 * an exception.
 */
#include "Session.h"

#include <algorithm>
#include <vector>

#include "AliasFile.h"
#include "ConfigFile.h"
#include "SysUtils.h"

namespace {

// The result points into the vector passed in, so it is valid only while that vector exists and is
// unchanged.
const TAliasEntry* FindAlias(const std::vector<TAliasEntry>& aliases, const std::string& name) {
  // Exact comparison: names are listed as written, so a listed name always matches.
  auto it = std::find_if(aliases.begin(), aliases.end(),
                         [&](const TAliasEntry& a) { return a.Name == name; });
  return it == aliases.end() ? nullptr : &*it;
}

}  // namespace

std::string TSession::ConfigPath() { return configfile::ConfigFolder() + "/aliases.conf"; }

void TSession::GetAliasNames(TStringList& list) {
  list.Clear();
  for (const TAliasEntry& a : ReadAliasFile(ConfigPath())) list.Add(a.Name);
}

// The list is emptied before the file is read, so after an exception it holds no parameters of an
// earlier alias.
void TSession::GetAliasParams(const std::string& alias, TStringList& list) {
  list.Clear();
  std::string path = ConfigPath();
  std::vector<TAliasEntry> aliases = ReadAliasFile(path);
  const TAliasEntry* entry = FindAlias(aliases, alias);
  if (entry == nullptr)
    throw EDBEngineError(Format("Unknown alias: %s (not in %s)", alias.c_str(), path.c_str()));
  for (const std::string& p : entry->Params) list.Add(p);
}

std::string TSession::GetAliasDriverName(const std::string& alias) {
  std::vector<TAliasEntry> aliases = ReadAliasFile(ConfigPath());
  const TAliasEntry* entry = FindAlias(aliases, alias);
  if (entry == nullptr) throw EDatabaseError(Format("Invalid alias name %s", alias.c_str()));
  return entry->Driver;
}

namespace {
struct TDefaultSession : TSession {
  TDefaultSession() { SetName("Default"); }
};
}  // namespace

TSession& Session() {
  // Created on the first call and shared by all later ones.
  static TDefaultSession session;
  return session;
}
