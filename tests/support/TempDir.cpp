#include "TempDir.h"

#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <system_error>

#include "FirebirdLock.h"

TempDir::TempDir() {
  // Every test makes one before it touches a database: the lock folder must
  // be chosen before the first attachment.
  EnsureFirebirdLock();
  std::string pattern = (std::filesystem::temp_directory_path() / "kamo-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr)
    throw std::system_error(errno, std::generic_category(), "mkdtemp " + pattern);
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}
