#pragma once
// The database engine's alias list, read from the alias configuration file.
// Each call reads the file afresh: it may change between the listing and a
// later use of an alias.

#include <string>

#include "Classes.h"

class TSession : public TComponent {
 public:
  explicit TSession(TComponent* owner = nullptr) : TComponent(owner) {}

  // ${XDG_CONFIG_HOME:-$HOME/.config}/kamoadmin-update/aliases.conf
  static std::string ConfigPath();

  // Alias names in file order. Raises EDBEngineError when the file is missing,
  // unreadable or malformed.
  void GetAliasNames(TStringList& list);
  // The alias's "name=value" lines in file order. Raises EDBEngineError for an
  // unknown alias and for the file's faults.
  void GetAliasParams(const std::string& alias, TStringList& list);
  // The alias's TYPE ("" when it has none). Raises EDatabaseError
  // "Invalid alias name %s" for an unknown alias.
  std::string GetAliasDriverName(const std::string& alias);
};

// The process's default session, named "Default".
TSession& Session();
