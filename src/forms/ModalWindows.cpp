// The real modal windows behind the seam.

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "Cp1250.h"
#include "Dialogs.h"
#include "TextLayout.h"

namespace {

QRect Desktop() {
  QScreen* screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

// adjustSize comes first so that the centring uses the final size. std::max keeps the top left
// corner on the desktop when the window is larger: with x from 0 to 1919 the centre is 959, so a
// window 400 wide lands at 759 and one 2000 wide at 0 instead of -41.
void CentreOnScreen(QWidget& window) {
  window.adjustSize();
  QRect desktop = Desktop();
  QSize size = window.frameGeometry().size();
  window.move(std::max(desktop.left(), desktop.center().x() - size.width() / 2),
              std::max(desktop.top(), desktop.center().y() - size.height() / 2));
}

// The window that was active, with its focus, comes back after a box.
class ActiveWindowKeeper {
 public:
  // Has to be constructed before the box, so that it is destroyed after it and restores the focus
  // once the box has gone.
  ActiveWindowKeeper() : window_(QApplication::activeWindow()), focus_(QApplication::focusWidget()) {}
  ~ActiveWindowKeeper() {
    if (window_) window_->activateWindow();
    if (focus_) focus_->setFocus(Qt::OtherFocusReason);
  }
  QWidget* Window() const { return window_; }

 private:
  // QPointer turns null if the widget is destroyed while the box is open, and the destructor then
  // skips it.
  QPointer<QWidget> window_;
  QPointer<QWidget> focus_;
};

// One text and one OK, which is both the default and the cancel button.
class MessageDialog : public QDialog {
 public:
  MessageDialog(const QString& caption, const QString& text) {
    setWindowTitle(caption);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setWindowModality(Qt::ApplicationModal);
    setSizeGripEnabled(false);
    auto* layout = new QVBoxLayout(this);
    QRect desktop = Desktop();
    const int maxWidth = desktop.width() / 2;
    // Room the box itself takes beside its text: margins and the button row.
    const int maxTextHeight = desktop.height() - 120;
    QFontMetrics metrics(font());
    if (std::optional<QSize> needed = WrappedTextSize(text, metrics, maxWidth, maxTextHeight)) {
      auto* label = new QLabel(text, this);
      label->setObjectName("messageText");
      // Text that looks like markup is shown as it stands.
      label->setTextFormat(Qt::PlainText);
      label->setWordWrap(true);
      label->setTextInteractionFlags(Qt::TextSelectableByMouse);
      // Two pixels to spare, but at least 60 and at most maxWidth: 40 becomes 60 and 300 becomes
      // 302.
      label->setFixedWidth(std::min(maxWidth, std::max(needed->width() + 2, 60)));
      layout->addWidget(label);
    } else {
      // A text taller than the screen scrolls inside the box, in a read-only
      // plain-text view: it lays out only what is in sight, and screen readers
      // read it as one text.
      auto* view = new QPlainTextEdit(this);
      view->setObjectName("messageText");
      view->setReadOnly(true);
      view->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
      view->setLineWrapMode(QPlainTextEdit::NoWrap);
      view->setUndoRedoEnabled(false);
      view->setPlainText(text);
      view->setFixedSize(maxWidth, maxTextHeight);
      layout->addWidget(view);
    }
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton("OK", QDialogButtonBox::AcceptRole);
    ok->setDefault(true);
    ok->setAutoDefault(true);
    // Escape and the close button end exec() as well; MessageBox ignores the result, so all ways
    // out are equal.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    buttons->setCenterButtons(true);
    layout->addWidget(buttons);
    // The dialog takes the size its layout asks for and cannot be resized by hand.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Otherwise the scrolling text view, which also accepts the focus, could take it.
    ok->setFocus();
  }
};

class QtWindows : public TModalSeam {
 public:
  void MessageBox(const std::string& caption, const std::string& text) override {
    ActiveWindowKeeper keeper;
    // BreakLines works on the bytes, so it runs before the conversion.
    MessageDialog dialog(FromCp1250(caption), FromCp1250(BreakLines(text)));
    CentreOnScreen(dialog);
    dialog.exec();
  }

  void ErrorBox(const std::string& caption, const std::string& text) override {
    ActiveWindowKeeper keeper;
    QMessageBox box(QMessageBox::Critical, FromCp1250(caption), FromCp1250(BreakLines(text)),
                    QMessageBox::Ok, keeper.Window());
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
  }

  // No parent and no window to restore: RunProgram uses this when the start-up fails, which may be
  // before a form exists.
  void ApplicationErrorBox(const std::string& text) override {
    QMessageBox box(QMessageBox::Critical, "Application Error", FromCp1250(BreakLines(text)),
                    QMessageBox::Ok, nullptr);
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
  }

  // Gives the chosen path as file system bytes, not in code page 1250, or nothing when the dialog
  // is cancelled.
  std::optional<std::string> SaveDialog(const TSaveDialogRequest& request) override {
    ActiveWindowKeeper keeper;
    QFileDialog dialog(keeper.Window(), FromCp1250(request.Title));
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The request asks for the prompt while Qt's option turns it off, hence the negation.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.OverwritePrompt);
    dialog.setSizeGripEnabled(request.EnableSizing);
    dialog.setDefaultSuffix(FromCp1250(request.DefaultExt));
    // Filters first: selecting the file before them would rewrite its suffix.
    dialog.setNameFilters(NameFilters(FromCp1250(request.Filter)));
    QString initialDir = QFile::decodeName(request.InitialDir.c_str());
    // An empty or missing directory leaves the dialog's own. This goes before selectFile, which
    // takes a name without a path as relative to the directory.
    if (!initialDir.isEmpty() && QFileInfo(initialDir).isDir()) dialog.setDirectory(initialDir);
    if (!request.FileName.empty()) dialog.selectFile(QFile::decodeName(request.FileName.c_str()));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    QByteArray name = QFile::encodeName(dialog.selectedFiles().first());
    return std::string(name.constData(), static_cast<std::size_t>(name.size()));
  }
};

}  // namespace

// Created on the first call and kept until the program ends; callers do not own it.
TModalSeam& QtModalWindows() {
  static QtWindows windows;
  return windows;
}
