#pragma once
// The base of the window's visual controls: a component that owns one Qt
// widget placed at a fixed position in its parent's client area.

#include <QColor>
#include <QWidget>
#include <functional>
#include <string>

#include "Classes.h"

using TColor = QColor;
// The system colours the layout names.
TColor clBtnFace();
TColor clWindowText();
TColor clNavy();
// A colour stored as 0x00BBGGRR.
TColor ColorFromRgbValue(unsigned value);

struct TFontDesc {
  std::string Name = "Tahoma";
  int Height = -11;  // negative: character height in pixels
  bool Bold = false;
  TColor Color = clWindowText();
};

// Handlers get the component that raised the event; none of ours uses it.
using TNotifyEvent = std::function<void(TComponent* sender)>;

class TControl : public TComponent {
 public:
  TControl(TComponent* owner, QWidget* widget);
  ~TControl() override;

  QWidget* Widget() const noexcept { return widget_; }
  void SetParentWidget(QWidget* parent);
  void SetBounds(int left, int top, int width, int height);
  int Left() const { return widget_->x(); }
  int Top() const { return widget_->y(); }
  int Width() const { return widget_->width(); }
  int Height() const { return widget_->height(); }
  void SetLeft(int left) { widget_->move(left, widget_->y()); }
  void SetTop(int top) { widget_->move(widget_->x(), top); }
  void SetWidth(int width) { widget_->resize(width, widget_->height()); }
  void SetHeight(int height) { widget_->resize(widget_->width(), height); }
  virtual void SetFont(const TFontDesc& font);
  const TFontDesc& Font() const noexcept { return font_; }
  void SetColor(const TColor& color);
  void SetTabStop(bool tabStop);
  bool TabStop() const;
  void SetTabOrder(int order) { tabOrder_ = order; }
  int TabOrder() const noexcept { return tabOrder_; }

 protected:
  QWidget* widget_;

 private:
  TFontDesc font_;
  int tabOrder_ = -1;
};

// Applies a font description to a widget (the face falls back when missing).
QFont MakeFont(const TFontDesc& font);
