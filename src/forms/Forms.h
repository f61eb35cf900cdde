#pragma once
// The application object and the form.

#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Classes.h"
#include "Controls.h"
#include "SysUtils.h"

class QApplication;
class TForm;

class TApplication : public TComponent {
 public:
  // Derives the title from the program's file name.
  TApplication(int& argc, char** argv);
  ~TApplication() override;

  const std::string& Title() const noexcept { return title_; }
  // The full path of the program's file.
  const std::string& ExeName() const noexcept { return exeName_; }
  void Initialize();

  // Allocates the form, points `reference` at it and builds it; on failure
  // destroys what was built, resets `reference` and lets the failure pass.
  template <class T>
  void CreateForm(T*& reference) {
    reference = new T(this);
    try {
      reference->Build();
    } catch (...) {
      delete reference;
      reference = nullptr;
      throw;
    }
    if (mainForm_ == nullptr) mainForm_ = reference;
  }
  TForm* MainForm() const noexcept { return mainForm_; }

  // Shows the main form and runs the message loop until it is closed.
  void Run();
  // Runs an event handler; a failure that escapes it goes to the default
  // handler and never reaches Qt's event loop.
  void HandleEvent(const std::function<void()>& handler) noexcept;
  // The default handler.
  void HandleException(const std::exception& failure) noexcept;

  QApplication* Qt() const noexcept { return qt_.get(); }

 private:
  std::unique_ptr<QApplication> qt_;
  std::string title_;
  std::string exeName_;
  TForm* mainForm_ = nullptr;
};

extern TApplication* Application;

// The top level of the program: runs the start-up; a failure that escapes it
// is shown in the "Application Error" box and gives exit code 1.
int RunProgram(int& argc, char** argv, const std::function<void()>& startUp);

enum class TPosition { poDesigned, poScreenCenter };

class TForm : public TComponent {
 public:
  explicit TForm(TComponent* owner);
  ~TForm() override;

  // Builds the form from its stored layout.
  virtual void Build() = 0;

  QWidget* Widget() const noexcept;
  void SetCaption(std::string caption);
  const std::string& Caption() const noexcept { return caption_; }
  void SetClientSize(int width, int height);
  void SetPosition(TPosition position) { position_ = position; }
  TPosition Position() const noexcept { return position_; }
  void SetFont(const TFontDesc& font);
  void SetColor(const TColor& color);
  // Places a control on the form.
  void InsertControl(TControl& control);
  // Tab order: the controls in the given order.
  void SetTabOrder(const std::vector<TControl*>& controls);

  TNotifyEvent OnShow;
  // Shows the form: raises OnShow when it was hidden, centres it the first
  // time when asked to, then displays it.
  void Show();
  bool Visible() const;
  void Close();

 private:
  class FormWidget;
  FormWidget* widget_;
  std::string caption_;
  TPosition position_ = TPosition::poDesigned;
  bool centred_ = false;
  friend class FormWidget;
  void CentreByOuterSize();
};
