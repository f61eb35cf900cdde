#pragma once
// Another process's attachment to a database: the attach_holder helper,
// attached until this object is destroyed.

#include <sys/types.h>

#include <string>

#include "TestDatabase.h"

class AttachHolder {
 public:
  // Returns once the helper is attached; raises std::runtime_error with the
  // helper's output when it cannot attach.
  AttachHolder(const std::string& database, const DbLogin& login);
  ~AttachHolder();
  AttachHolder(const AttachHolder&) = delete;
  AttachHolder& operator=(const AttachHolder&) = delete;

 private:
  pid_t pid_ = -1;
  int input_ = -1;  // its standard input: closing it lets it detach and end
};
