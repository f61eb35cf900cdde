#pragma once
// Each test gets its own XDG_CONFIG_HOME in a fresh temporary folder, removed
// afterwards, so tests can run in parallel and leave nothing behind.

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "ConfigHome.h"

class ConfigFolderFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* home = std::getenv("HOME")) savedHome_ = home;
    config_.emplace();
  }

  void TearDown() override {
    config_.reset();
    if (savedHome_) setenv("HOME", savedHome_->c_str(), 1);
    else unsetenv("HOME");
  }

  // Writes a file of the configuration folder with an exact mode (umask aside).
  std::string WriteConfig(const std::string& name, const std::string& content, mode_t mode = 0600) {
    return config_->Write(name, content, mode);
  }

 private:
  std::optional<ConfigHome> config_;
  std::optional<std::string> savedHome_;
};
