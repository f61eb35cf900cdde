#pragma once
// Each test gets its own XDG_CONFIG_HOME in a fresh temporary folder, removed
// afterwards, so tests can run in parallel and leave nothing behind.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

class ConfigFolderFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    savedXdg_ = Saved("XDG_CONFIG_HOME");
    savedHome_ = Saved("HOME");
    std::string pattern = (std::filesystem::temp_directory_path() / "kamo-config-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    folder_ = root_ + "/kamoadmin-update";
    std::filesystem::create_directory(folder_);
    setenv("XDG_CONFIG_HOME", root_.c_str(), 1);
  }

  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
    Restore("XDG_CONFIG_HOME", savedXdg_);
    Restore("HOME", savedHome_);
  }

  // Writes a file of the configuration folder with an exact mode (umask aside).
  std::string WriteConfig(const std::string& name, const std::string& content,
                          mode_t mode = 0600) {
    std::string path = folder_ + "/" + name;
    {
      std::ofstream out(path, std::ios::binary | std::ios::trunc);
      out << content;
    }
    EXPECT_EQ(chmod(path.c_str(), mode), 0);
    return path;
  }

  std::string root_;
  std::string folder_;

 private:
  static std::optional<std::string> Saved(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
  }
  static void Restore(const char* name, const std::optional<std::string>& value) {
    if (value)
      setenv(name, value->c_str(), 1);
    else
      unsetenv(name);
  }
  std::optional<std::string> savedXdg_;
  std::optional<std::string> savedHome_;
};
