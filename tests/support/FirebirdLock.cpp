#include "FirebirdLock.h"

#include <unistd.h>

#include <cstdlib>

void EnsureFirebirdLock() {
  if (std::getenv("FIREBIRD_LOCK") != nullptr) return;
  // Per user as well: the engine makes the folder 0770 for its first user.
  std::string folder = std::string(TESTSUPPORT_LOCK_DIR) + "-" + std::to_string(getuid());
  setenv("FIREBIRD_LOCK", folder.c_str(), 0);
}

std::string FirebirdLockFolder() {
  EnsureFirebirdLock();
  return std::getenv("FIREBIRD_LOCK");
}
