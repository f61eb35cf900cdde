/*
 * Checks what TTextFile writes and which messages its failures carry, using real files, a folder
 * and /dev/full. Each test works in its own temporary folder.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "SysUtils.h"
#include "TextFile.h"

namespace fs = std::filesystem;

namespace {

class TextFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name together keep tests running at the same time out of each other's
    // folders.
    dir_ = fs::temp_directory_path() / ("textfile-" + std::to_string(getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override {
    // The read-only test takes away the write permission, without which an ordinary user could not
    // delete the folder's contents.
    fs::permissions(dir_, fs::perms::owner_all);
    fs::remove_all(dir_);
  }
  static std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  fs::path dir_;
};

// Returns the message of whichever step fails first, from opening to closing.
std::string WriteFailure(const std::string& name) {
  try {
    TTextFile file;
    file.Rewrite(name);
    file.Write(std::string(200000, 'x'));
    file.WriteLn();
    file.Close();
  } catch (const EInOutError& e) {
    return e.Message();
  }
  return "no failure";
}

TEST_F(TextFileTest, ReplacesAnExistingFileWithExactlyTheBytesWritten) {
  fs::path name = dir_ / "report";
  // The old text is longer than the new, so a file that was not truncated would show a leftover
  // tail.
  std::ofstream(name) << "old contents that are longer than the new ones";
  TTextFile file;
  file.Rewrite(name.string());
  file.Write("\r\n2003, A\r\n");
  file.WriteLn();
  file.Close();
  EXPECT_EQ(Read(name), "\r\n2003, A\r\n\r\n");
}

TEST_F(TextFileTest, FailuresGiveThePlatformMessages) {
  // /dev/full can be opened but refuses every write with ENOSPC, which is 28 on Linux.
  EXPECT_EQ(WriteFailure("/dev/full"), "I/O error 28");
  EXPECT_EQ(WriteFailure((dir_ / "missing" / "file.txt").string()), "Invalid filename");
  EXPECT_EQ(WriteFailure(dir_.string()), "File access denied");  // a folder
}

// Root passes over permission bits, so the refusal is tried as an ordinary user.
TEST_F(TextFileTest, ReadOnlyFolderGivesFileAccessDenied) {
  fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                            fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  std::string name = (dir_ / "report.txt").string();
  if (geteuid() != 0) {
    EXPECT_EQ(WriteFailure(name), "File access denied");
    return;
  }
  // Giving up root cannot be undone, so a child does it and the test process keeps its rights for
  // later tests.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The group goes first: once the user is changed, the right to change groups is gone.
    if (setresgid(65534, 65534, 65534) != 0 || setresuid(65534, 65534, 65534) != 0) _exit(2);
    // _exit ends the child at once, without running the test program's own exit work. Status 1
    // means a wrong message, 2 a failed change of user.
    _exit(WriteFailure(name) == "File access denied" ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_FALSE(fs::exists(name));
}

}  // namespace
