#pragma once
// A private configuration folder for one fuzzing process. The readers find
// their files through XDG_CONFIG_HOME, as in the program, so each input is
// written to a real file and read back through the same code.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

class ScratchConfig {
 public:
  ScratchConfig() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && tmp[0] == '/' ? tmp : "/tmp") +
                          "/kamo-fuzz-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) Fail("mkdtemp");
    root_ = pattern;
    folder_ = root_ + "/kamoadmin-update";
    if (mkdir(folder_.c_str(), 0700) != 0) Fail("mkdir");
    setenv("XDG_CONFIG_HOME", root_.c_str(), 1);
  }
  ~ScratchConfig() {
    for (const std::string& name : {"aliases.conf", "settings.conf"})
      unlink((folder_ + "/" + name).c_str());
    rmdir(folder_.c_str());
    rmdir(root_.c_str());
  }
  ScratchConfig(const ScratchConfig&) = delete;
  ScratchConfig& operator=(const ScratchConfig&) = delete;

  // Replaces the folder's file `name` with the bytes, at the given mode.
  std::string Write(const char* name, const std::uint8_t* data, std::size_t size,
                    mode_t mode = 0600) {
    std::string path = folder_ + "/" + name;
    // Overwritten and then cut to size: truncating to zero first makes ext4
    // flush the file to disk on every close.
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) Fail("open");
    const off_t length = static_cast<off_t>(size);
    while (size > 0) {
      ssize_t n = write(fd, data, size);
      if (n <= 0) Fail("write");
      data += n;
      size -= static_cast<std::size_t>(n);
    }
    if (ftruncate(fd, length) != 0) Fail("ftruncate");
    if (fchmod(fd, mode) != 0) Fail("fchmod");
    close(fd);
    return path;
  }

 private:
  [[noreturn]] static void Fail(const char* what) {
    std::perror(what);
    std::abort();
  }

  std::string root_;
  std::string folder_;
};
