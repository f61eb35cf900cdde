#pragma once
// The push button of the window.

#include <QPushButton>
#include <string>

#include "Controls.h"

class TBitBtn : public TControl {
 public:
  explicit TBitBtn(TComponent* owner);
  void SetCaption(std::string caption);
  const std::string& Caption() const noexcept { return caption_; }
  // Runs through the application's failure handling.
  TNotifyEvent OnClick;
  // What a press does: the same as clicking it.
  void Click();
  QPushButton* Button() const { return static_cast<QPushButton*>(widget_); }

 private:
  std::string caption_;
};
