// The program's start-up as a whole, through the modal seam: main() is built
// into this test under another name.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <fstream>

#include "ConfigHome.h"
#include "Forms.h"
#include "ModalRecorder.h"

int ProgramMain(int argc, char** argv);

namespace {

// Calls the program with one argument, its name, which the error text later repeats as the module.
// The name is a static array because argv needs writable characters, and the list ends in a null
// pointer as for a real main.
int RunProgramMain() {
  static char name[] = "startup_tests";
  char* argv[] = {name, nullptr};
  return ProgramMain(1, argv);
}

TEST(StartUp, AMissingClientLibraryGivesTheApplicationErrorAndExitCodeOne) {
  ConfigHome config;
  config.WriteAliases("");
  config.WriteSettings("client_library=libno-such-client.so.9\npassword=x\n");
  ModalRecorder boxes;
  EXPECT_EQ(RunProgramMain(), 1);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].kind, ShownBox::ApplicationError);
  const std::string& text = boxes.shown[0].text;
  const std::string head = "Exception EIBClientError in module startup_tests at ";
  // Stops the test if the head differs, so the offsets used below are taken from a text known to
  // begin with it.
  ASSERT_EQ(text.substr(0, head.size()), head) << text;
  // The eight characters after the head vary between runs. They are skipped here and checked on
  // their own below to be uppercase hexadecimal digits.
  EXPECT_EQ(text.substr(head.size() + 8),
            ".\r\nInterBase library libno-such-client.so.9 not found in the path. "
            "Please install InterBase to use this functionality.\r\n");
  EXPECT_EQ(text.substr(head.size(), 8).find_first_not_of("0123456789ABCDEF"), std::string::npos);
}

TEST(StartUp, AMalformedSettingsFileIsAFailedStartNamingTheLine) {
  ConfigHome config;
  config.WriteAliases("");
  std::ofstream(config.Folder() / "settings.conf") << "password=x\nthis line has no equals sign\n";
  ModalRecorder boxes;
  EXPECT_EQ(RunProgramMain(), 1);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_NE(boxes.shown[0].text.find("settings.conf"), std::string::npos) << boxes.shown[0].text;
  EXPECT_NE(boxes.shown[0].text.find("line 2"), std::string::npos) << boxes.shown[0].text;
}

TEST(StartUp, ClosingTheWindowEndsWithExitCodeZero) {
  ConfigHome config;
  config.WriteAliases("");
  config.WriteSettings();
  ModalRecorder boxes;
  // Static because qAddPreRoutine takes a plain function pointer, so the lambda cannot capture a
  // local variable.
  static bool shown = false;
  // Once the application exists: a timer that closes the window from inside the loop.
  qAddPreRoutine([] {
    // The routine runs while the application object is being constructed, before there is a
    // window. A zero timer waits until the event loop runs.
    QTimer::singleShot(0, [] {
    QWidget* window = QApplication::topLevelWidgets().isEmpty() ? nullptr : QApplication::activeWindow();
    // A visible top-level widget takes precedence over the active window, which may be null.
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible()) window = w;
    shown = window != nullptr && window->windowTitle().startsWith("Aktualizacja");
    if (window) window->close();
    });
  });
  EXPECT_EQ(RunProgramMain(), 0);
  EXPECT_TRUE(shown);
  EXPECT_TRUE(boxes.shown.empty());
}

}  // namespace
