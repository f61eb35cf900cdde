// The main window as it is laid out and as it behaves without a database.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include "CodePage.h"
#include "ConfigHome.h"
#include "ModalRecorder.h"
#include "Unit1.h"

namespace {

// Builds the main window over an empty alias list and compares it with fixed expectations:
// geometry, fonts, component order, focus, accessibility, list behaviour and the reply to START.
// No alias is chosen when START is pressed, so the press ends at the request to choose a database.
// SetUp() creates the form but leaves it hidden; tests that depend on focus, popups or keys call
// Show() themselves. Modal windows go to the recorder, which the START tests read back.
class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Written before the form is built, so that its list starts empty: later tests expect exactly
    // the items they add.
    config.WriteAliases("");
    config.WriteSettings();
    Application->CreateForm(form);
  }
  void TearDown() override {
    // Deleted here because the members are destroyed only after TearDown(): the form goes while
    // the recorder and the configuration still exist.
    delete form;
    form = nullptr;
  }
  ConfigHome config;
  // Installs itself as the modal seam on construction, before SetUp() runs, so a box raised while
  // the form is being built is recorded too.
  ModalRecorder boxes;
  TfrmMain* form = nullptr;
};

struct ControlCase {
  const char* name;
  int left, top, width, height;
  const char* text;  // UTF-8
  int pixelSize;
  bool bold;
};

// Reads the text from the Qt widget, not from the control, so the comparison covers what is really
// displayed. A control that is neither label nor button gives "", which the ProgressBar and
// cmbAlias rows expect.
std::string Shown(TControl* control) {
  if (auto* label = dynamic_cast<TLabel*>(control)) return label->Label()->text().toStdString();
  if (auto* button = dynamic_cast<TBitBtn*>(control)) return button->Button()->text().toStdString();
  return "";
}

TEST_F(MainWindowTest, IsLaidOutAsStored) {
  EXPECT_EQ(form->Widget()->windowTitle().toStdString(), "Aktualizacja wersji modułu: kamoadmin w bazie danych");
  // The same title in the other encoding: Qt's is compared as UTF-8, Caption as code page 1250
  // bytes.
  EXPECT_EQ(form->Caption(), Cp1250FromUtf8("Aktualizacja wersji modułu: kamoadmin w bazie danych"));
  EXPECT_EQ(form->Widget()->size(), QSize(425, 238));

  const ControlCase cases[] = {
      {"Label1", 40, 114, 280, 14, "- naciśnij START, aby rozpocząć proces aktualizacji. ", 12, false},
      {"Label2", 40, 58, 124, 28, "- wybierz bazę danych:  ", 12, false},
      {"Label3", 69, 8, 265, 29, "Program  należy uruchomić na komputerze z zainstalowanym systemem KAMO ", 12, true},
      {"Label4", 40, 87, 246, 14, "- upewnij się, że masz bazę na WYŁĄCZNOŚĆ", 12, false},
      {"bbStart", 137, 146, 105, 33, "START", 12, true},
      {"ProgressBar", 25, 204, 352, 19, "", 11, false},
      {"cmbAlias", 170, 54, 145, 21, "", 11, false},
  };
  for (const auto& c : cases) {
    auto* control = dynamic_cast<TControl*>(form->FindComponent(c.name));
    // Null for an unknown name and also for a component that is not a control; the test must stop
    // here, since the next lines dereference it.
    ASSERT_NE(control, nullptr) << c.name;
    EXPECT_EQ(control->Widget()->geometry(), QRect(c.left, c.top, c.width, c.height)) << c.name;
    EXPECT_EQ(Shown(control), c.text) << c.name;
    EXPECT_EQ(control->Widget()->font().pixelSize(), c.pixelSize) << c.name;
    EXPECT_EQ(control->Widget()->font().bold(), c.bold) << c.name;
    EXPECT_EQ(control->Widget()->font().family(), "Tahoma") << c.name;
  }
  // alignment() carries vertical flags as well; the mask leaves only the horizontal one to
  // compare.
  EXPECT_EQ(form->Label3->Label()->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
  EXPECT_TRUE(form->Label3->Label()->wordWrap());
  EXPECT_EQ(form->bbStart->Button()->palette().color(QPalette::ButtonText), QColor(0, 0, 128));
  EXPECT_EQ(form->cmbAlias->Box()->palette().color(QPalette::Base), QColor(255, 255, 215));
  EXPECT_EQ(form->ProgressBar->Min(), 0);
  EXPECT_EQ(form->ProgressBar->Max(), 96);
  EXPECT_EQ(form->ProgressBar->Step(), 1);
  EXPECT_EQ(form->ProgressBar->Position(), 0);
  EXPECT_EQ(form->sdSave->Filter, "pliki tekstowe|*.txt");
  EXPECT_EQ(form->sdSave->InitialDir, "c:\\");
  EXPECT_EQ(form->sdSave->Options, ofOverwritePrompt | ofHideReadOnly | ofEnableSizing);
  EXPECT_EQ(form->IBDB->SQLDialect(), 1);
  EXPECT_TRUE(form->IBDB->LoginPrompt());
  EXPECT_FALSE(form->IBDB->Connected());
}

TEST_F(MainWindowTest, ComponentsAreCreatedInLayoutOrder) {
  std::vector<std::string> names;
  for (int i = 0; i < form->ComponentCount(); ++i) names.push_back(form->Components(i)->Name());
  // The whole list is compared, so a component added, removed or moved fails here, the non-visual
  // ones included.
  EXPECT_EQ(names, (std::vector<std::string>{"Label1", "Label2", "Label3", "Label4", "bbStart", "ProgressBar",
                                             "cmbAlias", "IBQry", "IBDB", "IBTrans", "IBDBInfo", "IBQryUpdate",
                                             "sdSave"}));
}

TEST_F(MainWindowTest, ShownCentredWithTheFocusOnStartAndTabSkippingTheBar) {
  form->Show();
  QWidget* window = form->Widget();
  window->activateWindow();
  // Activation arrives as an event; until it is processed focusWidget() may still be null, and the
  // key clicks below would have no target.
  QApplication::processEvents();
  EXPECT_TRUE(window->isVisible());
  QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  // One pixel of slack, since halving an odd difference in size rounds.
  EXPECT_NEAR(window->frameGeometry().center().x(), screen.center().x(), 1);
  EXPECT_NEAR(window->frameGeometry().center().y(), screen.center().y(), 1);
  EXPECT_EQ(QApplication::focusWidget(), form->bbStart->Widget());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), form->cmbAlias->Widget());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), form->bbStart->Widget());
  // Moved away, it stays there when shown again.
  window->move(3, 4);
  form->Show();
  QApplication::processEvents();
  EXPECT_EQ(window->pos(), QPoint(3, 4));
}

// What a screen reader is given for a widget.
std::string Spoken(QWidget* widget, QAccessible::Text kind = QAccessible::Name) {
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
  return accessible != nullptr ? accessible->text(kind).toStdString() : "<none>";
}

TEST_F(MainWindowTest, ScreenReadersGetEveryTextAsShown) {
  form->cmbAlias->Items().Add("KAMO_\xA3" "ODZ");  // Ł in code page 1250
  form->cmbAlias->Items().Add("KAMO_A");
  // The list sorts as items are added: KAMO_A takes index 0 although it came second, so index 1 is
  // the name with the Polish letter.
  form->cmbAlias->SetItemIndex(1);
  form->Show();
  EXPECT_EQ(Spoken(form->Widget()), form->Widget()->windowTitle().toStdString());
  for (TLabel* label : {form->Label1, form->Label2, form->Label3, form->Label4}) {
    EXPECT_EQ(Spoken(label->Widget()), label->Label()->text().toStdString());
    EXPECT_EQ(Spoken(label->Widget(), QAccessible::Description), "");
  }
  EXPECT_EQ(Spoken(form->bbStart->Widget()), "START");
  EXPECT_EQ(Spoken(form->bbStart->Widget(), QAccessible::Description), "");
  QComboBox* box = form->cmbAlias->Box();
  EXPECT_EQ(Spoken(box, QAccessible::Value), "KAMO_\xC5\x81ODZ");
  QAccessibleInterface* list = QAccessible::queryAccessibleInterface(box->view());
  ASSERT_NE(list, nullptr);
  std::vector<std::string> items;
  for (int i = 0; i < list->childCount(); ++i) items.push_back(list->child(i)->text(QAccessible::Name).toStdString());
  EXPECT_EQ(items, (std::vector<std::string>{"KAMO_A", "KAMO_\xC5\x81ODZ"}));
}

TEST_F(MainWindowTest, ListKeepsItsItemsSortedWithDuplicatesAndTakesNoTyping) {
  for (const char* name : {"KAMO_C", "kamo_a", "KAMO_B", "KAMO_C", "\xA3" "ODZ"})  // Ł in code page 1250
    form->cmbAlias->Items().Add(name);
  std::vector<std::string> items;
  for (int i = 0; i < form->cmbAlias->Items().Count(); ++i) items.push_back(form->cmbAlias->Items().Strings(i));
  // Case is ignored in the sort: by byte value "kamo_a" would follow the upper-case KAMO names, as
  // 'k' is 0x6B and 'K' 0x4B. Both copies of KAMO_C stay.
  EXPECT_EQ(items, (std::vector<std::string>{"kamo_a", "KAMO_B", "KAMO_C", "KAMO_C", "\xA3" "ODZ"}));
  EXPECT_EQ(form->cmbAlias->ItemIndex(), -1);
  EXPECT_FALSE(form->cmbAlias->Box()->isEditable());
  EXPECT_EQ(form->cmbAlias->Box()->lineEdit(), nullptr);
  EXPECT_EQ(form->cmbAlias->Box()->maxVisibleItems(), 8);
  form->Show();
  QTest::keyClicks(form->cmbAlias->Widget(), "xyz");
  EXPECT_EQ(form->cmbAlias->Items().Count(), 5);
}

TEST_F(MainWindowTest, DroppedDownTheListShowsAtMostEightRows) {
  form->Show();
  QComboBox* box = form->cmbAlias->Box();
  // One count on each side of the limit: 3 items give min(3, 8) = 3 rows, 20 give min(20, 8) = 8.
  for (int rows : {3, 20}) {
    box->clear();
    for (int i = 0; i < rows; ++i) form->cmbAlias->Items().Add("KAMO_" + std::to_string(100 + i));
    box->showPopup();
    QApplication::processEvents();
    QAbstractItemView* view = box->view();
    const int rowHeight = view->sizeHintForRow(0);
    // Whole rows only: the integer division drops any spare pixels below the last one.
    const int shown = view->viewport()->height() / rowHeight;
    EXPECT_EQ(shown, std::min(rows, 8)) << rows << " items";
    box->hidePopup();
  }
}

TEST_F(MainWindowTest, ResizingMovesNoControl) {
  form->Show();
  // Taken after Show(), so only the enlargements below can make a difference. Widget geometry is
  // relative to the parent, so the window's own move on maximising does not count.
  std::vector<QRect> before;
  for (int i = 0; i < form->ComponentCount(); ++i)
    if (auto* control = dynamic_cast<TControl*>(form->Components(i))) before.push_back(control->Widget()->geometry());
  form->Widget()->resize(900, 700);
  form->Widget()->showMaximized();
  QApplication::processEvents();
  std::vector<QRect> after;
  for (int i = 0; i < form->ComponentCount(); ++i)
    if (auto* control = dynamic_cast<TControl*>(form->Components(i))) after.push_back(control->Widget()->geometry());
  EXPECT_EQ(before, after);
}

TEST_F(MainWindowTest, StartWithoutAChoiceAsksForADatabase) {
  form->bbStart->Button()->click();
  // Exactly one box: a connection attempt that failed after the message would add a second entry
  // and fail the comparison.
  EXPECT_EQ(boxes.Texts(), (std::vector<std::string>{"message: " + Cp1250FromUtf8("Wybierz bazę danych.")}));
  EXPECT_EQ(boxes.shown[0].caption, Application->Title());
  EXPECT_EQ(form->ProgressBar->Position(), 0);
}

TEST_F(MainWindowTest, TheFocusedStartIsPressedBySpaceEnterAndReturn) {
  form->Show();
  for (Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}) {
    // Emptied for each key, so that every press has to produce its own single box.
    boxes.shown.clear();
    QTest::keyClick(form->bbStart->Widget(), key);
    EXPECT_EQ(boxes.Texts(), (std::vector<std::string>{"message: " + Cp1250FromUtf8("Wybierz bazę danych.")})) << key;
  }
}

}  // namespace
