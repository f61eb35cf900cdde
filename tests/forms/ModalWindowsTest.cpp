// The real modal windows, headless, and the default handler's routing.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <functional>

#include "Cp1250.h"
#include "Dialogs.h"
#include "Forms.h"
#include "TextLayout.h"
#include "WhenModalOpens.h"

namespace {

struct BreakCase {
  const char* text;
  const char* expected;
};

// CR LF and LF CR each count as one break, and so does a lone CR or LF. Traced on "a\r\r\nb": the
// first CR is followed by another CR and stands alone, the second pairs with the LF, so two breaks
// result. A break at the very end is kept: "x\r" gives "x\n".
TEST(BreakLines, EachKindOfLineEndBreaksOnce) {
  const BreakCase cases[] = {
      {"a\r\nb", "a\nb"}, {"a\n\rb", "a\nb"}, {"a\rb", "a\nb"}, {"a\nb", "a\nb"},
      {"a\r\n\r\nb", "a\n\nb"}, {"a\r\r\nb", "a\n\nb"}, {"x\r", "x\n"}, {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(BreakLines(c.text), c.expected) << c.text;
}

TEST(MessageBox, ShowsTheTextUnchangedWithOneOkAndNoIcon) {
  // The checks sit in a callback, and if no window opened they would never run and the test would
  // pass; this flag shows that they did.
  bool seen = false;
  // Registered before the box is shown, because ShowMessage returns only once the box is closed.
  WhenModalOpens([&](QWidget* modal) {
    seen = true;
    EXPECT_EQ(modal->windowTitle().toStdString(), Application->Title());
    auto* label = modal->findChild<QLabel*>("messageText");
    // Inside the lambda this returns from the lambda alone, which keeps the lines below from using
    // a null label.
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text().toStdString(), "Bez kropki\nŁódź");
    EXPECT_LE(label->width(), QGuiApplication::primaryScreen()->availableGeometry().width() / 2);
    auto buttons = modal->findChildren<QPushButton*>();
    ASSERT_EQ(buttons.size(), 1);
    EXPECT_EQ(buttons[0]->text(), "OK");
    EXPECT_TRUE(buttons[0]->isDefault());
    QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Two pixels of tolerance absorb the rounding of the two centres.
    EXPECT_NEAR(modal->frameGeometry().center().x(), screen.center().x(), 2);
  });
  ShowMessage("Bez kropki\r\n\xA3\xF3\x64\x9F");  // "Łódź" in code page 1250
  EXPECT_TRUE(seen);
}

TEST(MessageBox, EscapeClosesIt) {
  bool seen = false;
  WhenModalOpens([&](QWidget*) { seen = true; }, Qt::Key_Escape);
  ShowMessage("x");
  EXPECT_TRUE(seen);
  // ShowMessage has returned by now, and no modal window may be left behind to block the rest of
  // the program.
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST(MessageBox, ATextTallerThanTheScreenScrollsInsideTheBox) {
  std::string report;
  // Each round holds five line ends: CR LF, CR LF, a lone CR, another lone CR and CR LF. 50000
  // rounds thus give 250000 breaks and 250001 text blocks, the count expected below.
  for (int i = 0; i < 50000; ++i) report += "\r\n2003, Zarzad\r\n Kadry\r Referent\r\r\n";
  bool seen = false;
  WhenModalOpens([&](QWidget* modal) {
    seen = true;
    QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_LE(modal->frameGeometry().height(), screen.height());
    // A text too tall for a label is shown in a scrolling edit under the same object name, so the
    // widget's type tells the two layouts apart.
    auto* view = modal->findChild<QPlainTextEdit*>("messageText");
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isReadOnly());
    // Every line of the text is there, none cut, each line end one break.
    EXPECT_EQ(view->blockCount(), 50000 * 5 + 1);
    // Block 0 is empty because the text begins with a line end, so the first words are in block 1.
    EXPECT_EQ(view->document()->findBlockByNumber(1).text().toStdString(), "2003, Zarzad");
    EXPECT_EQ(view->document()->findBlockByNumber(2).text().toStdString(), " Kadry");
    EXPECT_EQ(view->toPlainText().toStdString(), BreakLines(report));
    // The button has the focus, not the text view, so the keyboard can close the box at once.
    EXPECT_EQ(modal->focusWidget(), modal->findChild<QPushButton*>());
  });
  ShowMessage(report);
  EXPECT_TRUE(seen);
}

// The text a screen reader reads from the box, and the box's one button.
struct SpokenBox {
  std::string title, text, button;
  int buttons = 0;
};

// Collects what the accessibility interface reports instead of the widgets' own properties, so a
// missing accessible name shows up as a difference. Works for both layouts of the box, edit and
// label.
SpokenBox Speak(QWidget* modal) {
  SpokenBox spoken;
  spoken.title = QAccessible::queryAccessibleInterface(modal)->text(QAccessible::Name).toStdString();
  if (auto* view = modal->findChild<QPlainTextEdit*>()) {
    QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(view)->textInterface();
    spoken.text = text->text(0, text->characterCount()).toStdString();
  } else {
    // Empty labels are passed over; with several labels holding text the last one would win.
    for (QLabel* label : modal->findChildren<QLabel*>())
      if (!label->text().isEmpty()) spoken.text = QAccessible::queryAccessibleInterface(label)->text(QAccessible::Name).toStdString();
  }
  for (QPushButton* button : modal->findChildren<QPushButton*>()) {
    // The name of the last button is kept, so it says something only together with a count of one.
    ++spoken.buttons;
    spoken.button = QAccessible::queryAccessibleInterface(button)->text(QAccessible::Name).toStdString();
  }
  return spoken;
}

TEST(EveryBox, IsItsOwnTitledModalWindowReadAsShownWithOneOk) {
  std::string tall;
  // The literal is split after \xB9 because d is a hexadecimal digit and would otherwise be read
  // as part of the escape. LF CR and CR LF give one break each, so a round adds two lines.
  for (int i = 0; i < 2000; ++i) tall += "2003, Zarz\xB9" "d\n\r Kadry\r\n";
  struct Case {
    const char* what;
    std::function<void()> show;
    std::string title, text;
  };
  // Input is in code page 1250 and the expected text in UTF-8: the bytes B3 B9 come back as C5 82
  // C4 85. The markup row must be read as typed, not as bold text. The default handler's row gains
  // a full stop at the end, the others do not.
  const Case cases[] = {
      {"message", [] { ShowMessage("Sukces.\n\rDalej\r\n<b>x</b>"); }, Application->Title(), "Sukces.\nDalej\n<b>x</b>"},
      {"tall message", [&] { ShowMessage(tall); }, Application->Title(), FromCp1250(BreakLines(tall)).toStdString()},
      {"default handler", [] { Application->HandleEvent([] { throw EDatabaseError("B\xB3\xB9" "d\n\rdalej"); }); },
       Application->Title(), "B\xC5\x82\xC4\x85" "d\ndalej."},
      {"application error", [] { QtModalWindows().ApplicationErrorBox("Exception X\r\nat 1"); },
       "Application Error", "Exception X\nat 1"},
  };
  for (const auto& c : cases) {
    SpokenBox spoken;
    bool topLevel = false;
    WhenModalOpens([&](QWidget* modal) {
      spoken = Speak(modal);
      topLevel = modal->isWindow() && modal->isModal();
    });
    // Blocks until the box is closed, so the values filled in by the callback can be compared
    // afterwards.
    c.show();
    EXPECT_TRUE(topLevel) << c.what;
    EXPECT_EQ(spoken.title, c.title) << c.what;
    EXPECT_EQ(spoken.text, c.text) << c.what;
    EXPECT_EQ(spoken.buttons, 1) << c.what;
    EXPECT_EQ(spoken.button, "OK") << c.what;
  }
}

TEST(DefaultHandler, ShowsTheMessageWithTheStopIcon) {
  bool seen = false;
  WhenModalOpens([&](QWidget* modal) {
    seen = true;
    // The cast fails for any other kind of window, so this also fixes that the handler uses Qt's
    // message box, unlike ShowMessage with its own labelled window.
    auto* box = qobject_cast<QMessageBox*>(modal);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->icon(), QMessageBox::Critical);
    // The handler appends its full stop whatever the message ends with, so a question mark is
    // followed by one too.
    EXPECT_EQ(box->text().toStdString(), "Table unknown?.");
    EXPECT_EQ(box->windowTitle().toStdString(), Application->Title());
  });
  Application->HandleEvent([] { throw EDatabaseError("Table unknown?"); });
  EXPECT_TRUE(seen);
}

// Stands in for the real windows and records what would have been shown. It installs itself on
// construction and puts the previous seam back on destruction, so nested instances must be
// destroyed in reverse order, as local variables are.
class RecordingSeam : public TModalSeam {
 public:
  RecordingSeam() : previous_(SetModalSeam(this)) {}
  ~RecordingSeam() override { SetModalSeam(previous_); }
  void MessageBox(const std::string&, const std::string& text) override { messages.push_back(text); }
  void ErrorBox(const std::string&, const std::string& text) override { errors.push_back(text); }
  void ApplicationErrorBox(const std::string& text) override { errors.push_back("AE:" + text); }
  // Throws on purpose, to act as a dialog that cannot be shown.
  std::optional<std::string> SaveDialog(const TSaveDialogRequest&) override { throw std::runtime_error("no"); }
  // Declared before previous_, whose initialiser installs this object, so both vectors exist
  // before the first call can arrive.
  std::vector<std::string> messages, errors;

 private:
  TModalSeam* previous_;
};

TEST(DefaultHandler, DropsTheSilentFailureAndNothingCrossesTheLoop) {
  RecordingSeam seam;
  // EAbort is the silent failure: it must leave no entry, which the comparison of the whole list
  // checks.
  Application->HandleEvent([] { throw EAbort("silent"); });
  Application->HandleEvent([] { throw std::runtime_error("plain"); });
  // A failure inside a queued Qt event reaches the handler too.
  QTimer::singleShot(0, [] { throw EInOutError("File access denied", 5); });
  // Runs the zero-delay timer; the exception is thrown inside Qt's event processing and must end
  // in the handler, not come out of this call.
  QApplication::processEvents();
  EXPECT_EQ(seam.errors, (std::vector<std::string>{"plain.", "File access denied."}));
}

TEST(SaveDialog, ADialogThatFailsToShowCountsAsNotConfirmed) {
  RecordingSeam seam;
  TSaveDialog dialog(nullptr);
  dialog.FileName = "/x/KAMO_Zatrudnienie_Zmiana.TXT";
  // The seam's exception must stay inside Execute, which reports it as if the user had cancelled
  // and leaves FileName alone.
  EXPECT_FALSE(dialog.Execute());
  EXPECT_EQ(dialog.FileName, "/x/KAMO_Zatrudnienie_Zmiana.TXT");
}

TEST(SaveDialog, QtsOwnDialogWithTheGivenSettings) {
  // mkdtemp replaces the XXXXXX in place and returns a pointer to the same characters, so the
  // string must be writable and outlive folder.
  std::string pattern = (std::filesystem::temp_directory_path() / "kamo-save-XXXXXX").string();
  const char* folder = mkdtemp(pattern.data());
  ASSERT_NE(folder, nullptr);
  TSaveDialog dialog(nullptr);
  dialog.Title = "Zapisz list\xEA stanowisk do pliku :";
  dialog.Filter = "pliki tekstowe|*.txt";
  // Deliberately at odds with the folder in FileName, which must win: the dialog is expected to
  // open in the temporary folder.
  dialog.InitialDir = "c:\\";
  dialog.Options = ofOverwritePrompt | ofHideReadOnly | ofEnableSizing;
  dialog.FileName = std::string(folder) + "/KAMO_Zatrudnienie_Zmiana.TXT";
  WhenModalOpens([&](QWidget* modal) {
    auto* files = qobject_cast<QFileDialog*>(modal);
    ASSERT_NE(files, nullptr);
    EXPECT_EQ(files->windowTitle().toStdString(), "Zapisz listę stanowisk do pliku :");
    EXPECT_TRUE(files->testOption(QFileDialog::DontUseNativeDialog));
    // Qt's option is the negative of ofOverwritePrompt, so a requested prompt means this option is
    // off.
    EXPECT_FALSE(files->testOption(QFileDialog::DontConfirmOverwrite));
    EXPECT_EQ(files->nameFilters(), QStringList{"pliki tekstowe (*.txt)"});
    // With no default suffix, a name typed without an extension is kept as it is.
    EXPECT_EQ(files->defaultSuffix(), "");
    EXPECT_EQ(files->directory().absolutePath().toStdString(), folder);
  });
  EXPECT_TRUE(dialog.Execute());
  EXPECT_EQ(dialog.FileName, std::string(folder) + "/KAMO_Zatrudnienie_Zmiana.TXT");
  // Removes only an empty folder, which is enough because the dialog picks a name and creates no
  // file.
  rmdir(folder);
}

}  // namespace
