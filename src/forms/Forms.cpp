#include "Forms.h"

#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>
#include <QTranslator>
#include <typeinfo>

#include "Cp1250.h"
#include "Dialogs.h"

TApplication* Application = nullptr;

namespace {
// Where Debian's fonts-wine puts its Tahoma face, which fontconfig does not search.
constexpr const char* kTahomaFile = "/usr/share/wine/fonts/tahoma.ttf";

// A backstop: a failure must never cross Qt's event loop, which would abort.
class GuardedQApplication : public QApplication {
 public:
  using QApplication::QApplication;
  bool notify(QObject* receiver, QEvent* event) override {
    try {
      return QApplication::notify(receiver, event);
    } catch (const std::exception& failure) {
      if (Application != nullptr) Application->HandleException(failure);
    } catch (...) {
      if (Application != nullptr) Application->HandleException(Exception("Unknown failure"));
    }
    return false;
  }
};

void LoadTahoma() {
  // Only the regular face: the bold one is not visibly bold, Qt synthesises it.
  if (QFile::exists(kTahomaFile) && QFontDatabase::addApplicationFont(kTahomaFile) >= 0) return;
  QFont::insertSubstitutions("Tahoma", {"DejaVu Sans", "Liberation Sans", "Sans Serif"});
}
}  // namespace

TApplication::TApplication(int& argc, char** argv) : TComponent(nullptr) {
  qt_ = std::make_unique<GuardedQApplication>(argc, argv);
  exeName_ = ProgramFilePath();
  title_ = TitleFromProgramPath(exeName_);
  Application = this;
  LoadTahoma();
  // Qt's own dialogs speak the utility's language.
  auto* translator = new QTranslator(qt_.get());
  if (translator->load("qtbase_pl", QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QApplication::installTranslator(translator);
}

TApplication::~TApplication() {
  // The windows and components go before the Qt application they live in.
  DestroyComponents();
  if (Application == this) Application = nullptr;
}

// Nothing to prepare here: Qt needs no start-up hooks of the program's.
void TApplication::Initialize() {}

void TApplication::Run() {
  if (mainForm_ == nullptr) return;
  mainForm_->Show();
  qt_->exec();
}

void TApplication::HandleEvent(const std::function<void()>& handler) noexcept {
  try {
    handler();
  } catch (const std::exception& failure) {
    HandleException(failure);
  } catch (...) {
    HandleException(Exception("Unknown failure"));
  }
}

void TApplication::HandleException(const std::exception& failure) noexcept {
  try {
    if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
    if (dynamic_cast<const EAbort*>(&failure) != nullptr) return;
    ModalSeam().ErrorBox(title_, DefaultHandlerText(failure.what()));
  } catch (...) {
    // Showing a failure must not fail in turn.
  }
}

int RunProgram(int& argc, char** argv, const std::function<void()>& startUp) {
  TApplication application(argc, argv);
  try {
    startUp();
  } catch (const Exception& failure) {
    ModalSeam().ApplicationErrorBox(ApplicationErrorText(failure));
    return 1;
  } catch (const std::exception& failure) {
    Exception wrapped(failure.what());
    ModalSeam().ApplicationErrorBox(ApplicationErrorText(wrapped));
    return 1;
  }
  return 0;
}

class TForm::FormWidget : public QWidget {
 public:
  explicit FormWidget(TForm& form) : form_(form) {}
  bool pendingCentre = false;

 protected:
  bool event(QEvent* event) override {
    bool handled = QWidget::event(event);
    // Under a window manager the frame arrives after the first show; centre
    // once more by the outer size when it does.
    if (pendingCentre && (event->type() == QEvent::Move || event->type() == QEvent::Resize ||
                          event->type() == QEvent::WindowActivate)) {
      if (frameGeometry().size() != geometry().size()) {
        pendingCentre = false;
        form_.CentreByOuterSize();
      }
    }
    return handled;
  }

 private:
  TForm& form_;
};

TForm::TForm(TComponent* owner) : TComponent(owner), widget_(new FormWidget(*this)) {
  widget_->setAttribute(Qt::WA_DeleteOnClose, false);
}

TForm::~TForm() {
  // Controls own widgets that live inside ours: they go first.
  DestroyComponents();
  delete widget_;
}

QWidget* TForm::Widget() const noexcept { return widget_; }

void TForm::SetCaption(std::string caption) {
  caption_ = std::move(caption);
  widget_->setWindowTitle(FromCp1250(caption_));
}

void TForm::SetClientSize(int width, int height) { widget_->resize(width, height); }

void TForm::SetFont(const TFontDesc& font) { widget_->setFont(MakeFont(font)); }

void TForm::SetColor(const TColor& color) {
  QPalette palette = widget_->palette();
  palette.setColor(QPalette::Window, color);
  widget_->setPalette(palette);
}

void TForm::InsertControl(TControl& control) { control.SetParentWidget(widget_); }

void TForm::SetTabOrder(const std::vector<TControl*>& controls) {
  TControl* previous = nullptr;
  TControl* first = nullptr;
  for (TControl* control : controls) {
    if (previous != nullptr) QWidget::setTabOrder(previous->Widget(), control->Widget());
    if (first == nullptr && control->TabStop()) first = control;
    previous = control;
  }
  // The first tab stop takes the focus when the window first becomes active.
  if (first != nullptr) first->Widget()->setFocus(Qt::OtherFocusReason);
}

bool TForm::Visible() const { return widget_->isVisible(); }

void TForm::Close() { widget_->close(); }

void TForm::Show() {
  if (widget_->isVisible()) return;
  if (OnShow) Application->HandleEvent([this] { OnShow(this); });
  if (position_ == TPosition::poScreenCenter && !centred_) {
    centred_ = true;
    CentreByOuterSize();
    widget_->pendingCentre = true;
    QTimer::singleShot(1500, widget_, [w = widget_] { w->pendingCentre = false; });
  }
  widget_->show();
}

void TForm::CentreByOuterSize() {
  QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  QRect desktop = screen->availableGeometry();
  QRect frame = widget_->frameGeometry();
  QSize outer = frame.size();
  int left = std::max(desktop.left(), desktop.left() + (desktop.width() - outer.width()) / 2);
  int top = std::max(desktop.top(), desktop.top() + (desktop.height() - outer.height()) / 2);
  // move() places the frame's top left corner.
  widget_->move(left, top);
}
