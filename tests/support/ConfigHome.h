#pragma once
// A private configuration folder for one test: XDG_CONFIG_HOME points at it
// while the object lives; the alias and settings files are written into it.

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "Settings.h"

class ConfigHome {
 public:
  ConfigHome() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kamo-config-XXXXXX").string();
    root_ = mkdtemp(pattern.data());
    const char* old = std::getenv("XDG_CONFIG_HOME");
    hadOld_ = old != nullptr;
    if (hadOld_) old_ = old;
    setenv("XDG_CONFIG_HOME", root_.c_str(), 1);
    std::filesystem::create_directories(Folder());
  }
  ~ConfigHome() {
    if (hadOld_) setenv("XDG_CONFIG_HOME", old_.c_str(), 1);
    else unsetenv("XDG_CONFIG_HOME");
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }

  std::filesystem::path Folder() const { return std::filesystem::path(root_) / "kamoadmin-update"; }

  // Writes a file of the folder with exactly the given mode (umask aside).
  std::string Write(const std::string& name, const std::string& text, mode_t mode = 0600) const {
    std::string path = (Folder() / name).string();
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    chmod(path.c_str(), mode);
    return path;
  }

  void WriteAliases(const std::string& text) const { Write("aliases.conf", text); }

  // Writes settings.conf and makes it the process's settings.
  void WriteSettings(const std::string& text = "password=test\n", mode_t mode = 0600) const {
    Write("settings.conf", text, mode);
    SetSettings(TSettings::Load());
  }

 private:
  std::string root_;
  std::string old_;
  bool hadOld_ = false;
};
