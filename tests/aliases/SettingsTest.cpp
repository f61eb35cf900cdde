/*
 * Checks how settings.conf is loaded and when its password is given out. TSettings::Load raises
 * for a malformed or unreadable file, but a missing file, a missing password or too open a file
 * mode surfaces only when Password() is called. The tests therefore keep the loaded object and ask
 * for the password as a second step, and also search the error texts to see that the secret is not
 * quoted.
 */
#include "Settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "ConfigFolderFixture.h"
#include "SysUtils.h"

namespace {

// Distinctive enough that finding it in a message can only mean the password was quoted.
constexpr const char* kSecret = "Zq7-secret";

class SettingsTest : public ConfigFolderFixture {
 protected:
  // The message of the ESettingsError that f raises; a failure when none.
  template <typename F>
  static std::string ErrorOf(F f) {
    try {
      f();
    } catch (const ESettingsError& e) {
      return e.Message();
    }
    // FAIL() returns without a value and so cannot be used in a function that returns a string;
    // this records the failure and goes on.
    ADD_FAILURE() << "no ESettingsError raised";
    return {};
  }
};

TEST_F(SettingsTest, NoFileGivesDefaultsAndPasswordNamesFileAndKey) {
  // Loading succeeds without a file, so a program that needs no password can still run on the
  // defaults.
  TSettings s = TSettings::Load();
  EXPECT_EQ(s.ClientLibrary(), "libfbclient.so.2");
  std::string msg = ErrorOf([&] { s.Password(); });
  EXPECT_NE(msg.find(TSettings::FilePath()), std::string::npos) << msg;
  EXPECT_NE(msg.find("password"), std::string::npos) << msg;
}

TEST_F(SettingsTest, ReadsTrimmedValuesSkippingCommentsWithCrLf) {
  WriteConfig("settings.conf",
              "# settings\r\n; more\r\n\r\n  client_library = /opt/fb/lib/libfbclient.so.2 \r\n"
              "password = a=b#c;d \r\n");
  // Settings() hands out what was installed here, so the load must come first. The password line
  // splits at its first equals sign and keeps # and ; in the value: "password = a=b#c;d " gives
  // "a=b#c;d".
  SetSettings(TSettings::Load());
  EXPECT_EQ(Settings().ClientLibrary(), "/opt/fb/lib/libfbclient.so.2");
  EXPECT_EQ(Settings().Password(), "a=b#c;d");
}

TEST_F(SettingsTest, MalformedFileNamesLineAndNeverQuotesThePassword) {
  const std::string secret = kSecret;
  struct {
    std::string file;
    const char* line;
  } const cases[] = {
      {"password=" + secret + "\nclient_library=x\nbroken line\n", "line 3"},
      {"# c\npassword " + secret + "\n", "line 2"},
      {"password=" + secret + "\npasswd=" + secret + "\n", "line 2"},
      {secret + "=x\n", "line 1"},
      {"password=" + secret + "\nclient_library=a\n\npassword=" + secret + "\n", "line 4"},
      {"client_library = \npassword=" + secret + "\n", "line 1"},
  };
  for (const auto& c : cases) {
    std::string path = WriteConfig("settings.conf", c.file);
    std::string msg = ErrorOf([] { TSettings::Load(); });
    EXPECT_NE(msg.find(path), std::string::npos) << msg;
    EXPECT_NE(msg.find(c.line), std::string::npos) << msg;
    EXPECT_EQ(msg.find(secret), std::string::npos) << msg;
  }
}

TEST_F(SettingsTest, UnreadableFileRaisesNamingFileAndReason) {
  // A folder under the file's name can be opened but not read, which gives a read error even when
  // the tests run as root.
  std::filesystem::create_directory(TSettings::FilePath());
  std::string msg = ErrorOf([] { TSettings::Load(); });
  EXPECT_NE(msg.find(TSettings::FilePath()), std::string::npos) << msg;
  EXPECT_NE(msg.find("Is a directory"), std::string::npos) << msg;
}

TEST_F(SettingsTest, PasswordRefusedWhenGroupOrOthersHaveAnyAccess) {
  const std::string file = std::string("password=") + kSecret + "\n";
  // A single bit for group or others is enough to refuse: 0601 gives others only the execute bit,
  // and they still could not read the file. Load itself succeeds; the refusal comes from
  // Password().
  for (mode_t mode : {0644, 0640, 0604, 0601, 0610}) {
    std::string path = WriteConfig("settings.conf", file, mode);
    TSettings s = TSettings::Load();
    std::string msg = ErrorOf([&] { s.Password(); });
    EXPECT_NE(msg.find(path), std::string::npos) << msg;
    EXPECT_NE(msg.find("chmod 600 " + path), std::string::npos) << msg;
    EXPECT_EQ(msg.find(kSecret), std::string::npos) << msg;
  }
  // The owner's write bit is not required, so a read-only 0400 file is accepted like 0600.
  for (mode_t mode : {0600, 0400}) {
    WriteConfig("settings.conf", file, mode);
    EXPECT_EQ(TSettings::Load().Password(), kSecret) << std::oct << mode;
  }
}

// The mode is the one of the file as it was read, not of a later look by name.
TEST_F(SettingsTest, ModeIsTheOneSeenAtLoad) {
  std::string path = WriteConfig("settings.conf", std::string("password=") + kSecret + "\n", 0644);
  TSettings s = TSettings::Load();
  // Tightening the mode after loading must not help: the object keeps the mode 0644 it saw, and
  // only a new Load would see 0600.
  ASSERT_EQ(chmod(path.c_str(), 0600), 0);
  EXPECT_THROW(s.Password(), ESettingsError);
}

TEST_F(SettingsTest, MissingOrEmptyPasswordNamesFileAndKey) {
  // The value is trimmed before it is tested, so "password =  " counts as empty. WriteConfig's
  // default mode 0600 rules out the file mode as the reason.
  for (const char* file : {"client_library=libfbclient.so.2\n", "password=\n", "password =  \n"}) {
    std::string path = WriteConfig("settings.conf", file);
    TSettings s = TSettings::Load();
    std::string msg = ErrorOf([&] { s.Password(); });
    EXPECT_NE(msg.find(path), std::string::npos) << msg;
    EXPECT_NE(msg.find("key password"), std::string::npos) << msg;
  }
}

}  // namespace
