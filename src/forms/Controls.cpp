/*
 * Applies fonts, colours, geometry and focus to the one Qt widget that each control owns, changing
 * only the palette roles concerned.
 */
#include "Controls.h"

#include <QApplication>
#include <QPalette>

TColor clBtnFace() { return QApplication::palette().color(QPalette::Button); }
TColor clWindowText() { return QApplication::palette().color(QPalette::WindowText); }
TColor clNavy() { return QColor(0, 0, 128); }
// Red is in the lowest byte: 14155775 is 0xD7FFFF, which gives red 255, green 255 and blue 215.
TColor ColorFromRgbValue(unsigned value) {
  return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

QFont MakeFont(const TFontDesc& font) {
  QFont f(QString::fromStdString(font.Name));
  // The sign is dropped, so -11 and 11 both give 11 pixels.
  f.setPixelSize(font.Height < 0 ? -font.Height : font.Height);
  f.setBold(font.Bold);
  return f;
}

TControl::TControl(TComponent* owner, QWidget* widget) : TComponent(owner), widget_(widget) {}

// The widget must still exist here, so a control has to be destroyed before the Qt parent that
// would delete its children.
TControl::~TControl() { delete widget_; }

void TControl::SetParentWidget(QWidget* parent) {
  widget_->setParent(parent);
  // Qt hides a widget when its parent changes, so it has to be shown again.
  widget_->show();
}

void TControl::SetBounds(int left, int top, int width, int height) {
  widget_->setGeometry(left, top, width, height);
}

void TControl::SetFont(const TFontDesc& font) {
  font_ = font;
  widget_->setFont(MakeFont(font));
  QPalette palette = widget_->palette();
  // Different widgets draw their text with different roles, so all three are set.
  palette.setColor(QPalette::WindowText, font.Color);
  palette.setColor(QPalette::ButtonText, font.Color);
  palette.setColor(QPalette::Text, font.Color);
  widget_->setPalette(palette);
}

void TControl::SetColor(const TColor& color) {
  QPalette palette = widget_->palette();
  palette.setColor(QPalette::Base, color);
  palette.setColor(QPalette::Button, color);
  widget_->setPalette(palette);
  widget_->setAutoFillBackground(true);
}

void TControl::SetTabStop(bool tabStop) {
  widget_->setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::NoFocus);
}

bool TControl::TabStop() const { return widget_->focusPolicy() & Qt::TabFocus; }
