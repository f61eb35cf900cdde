#include "TextFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "SysUtils.h"

namespace {
// The platform's numbering of file errors, which the messages follow.
int PlatformErrorCode(int errnoValue) {
  switch (errnoValue) {
    case ENOENT: return 2;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return 3;
    case EMFILE:
    case ENFILE: return 4;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
    case EWOULDBLOCK: return 5;
    default: return errnoValue;
  }
}

constexpr std::size_t kBufferSize = 64 * 1024;
}  // namespace

std::string InOutErrorMessage(int errorCode) {
  switch (errorCode) {
    case 2: return "File not found";
    case 3: return "Invalid filename";
    case 4: return "Too many open files";
    case 5: return "File access denied";
    default: return Format("I/O error %d", errorCode);
  }
}

void RaiseInOutError(int errnoValue) {
  int code = PlatformErrorCode(errnoValue);
  throw EInOutError(InOutErrorMessage(code), code);
}

TTextFile::~TTextFile() {
  if (fd_ >= 0) ::close(fd_);
}

void TTextFile::Rewrite(const std::string& fileName) {
  if (fd_ >= 0) Close();
  int fd = ::open(fileName.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  // Creating a file fails with ENOENT only when its folder is missing.
  if (fd < 0) RaiseInOutError(errno == ENOENT ? ENOTDIR : errno);
  // Others may read the file while it is written, but not write it.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::ftruncate(fd, 0) != 0) {
    int err = errno;
    // A character device such as /dev/full cannot be truncated; that is no failure.
    if (err != EINVAL) {
      ::close(fd);
      RaiseInOutError(err);
    }
  }
  fd_ = fd;
  buffer_.clear();
}

void TTextFile::Write(std::string_view bytes) {
  if (fd_ < 0) throw EInOutError(InOutErrorMessage(103), 103);
  buffer_.append(bytes);
  if (buffer_.size() >= kBufferSize) Flush();
}

void TTextFile::WriteLn(std::string_view bytes) {
  Write(bytes);
  Write("\r\n");
}

void TTextFile::Flush() {
  std::size_t done = 0;
  while (done < buffer_.size()) {
    ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      int err = errno;
      buffer_.erase(0, done);
      RaiseInOutError(err);
    }
    done += static_cast<std::size_t>(n);
  }
  buffer_.clear();
}

void TTextFile::Close() {
  if (fd_ < 0) return;
  try {
    Flush();
  } catch (...) {
    ::close(fd_);
    fd_ = -1;
    buffer_.clear();
    throw;
  }
  int rc = ::close(fd_);
  fd_ = -1;
  if (rc != 0) RaiseInOutError(errno);
}
