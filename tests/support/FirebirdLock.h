#pragma once
// The embedded engine's lock folder. Tests must never share the system
// server's: FIREBIRD_LOCK, when unset, is set to a folder of this build and
// user before the first attachment.

#include <string>

void EnsureFirebirdLock();
std::string FirebirdLockFolder();
