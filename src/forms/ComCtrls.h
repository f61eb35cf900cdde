/*
 * Wraps a QProgressBar, which itself holds the range and position, so these are read back from the
 * widget.
 */
#pragma once
// The progress bar.

#include <QProgressBar>

#include "Controls.h"

class TProgressBar : public TControl {
 public:
  explicit TProgressBar(TComponent* owner);
  void SetMin(int value) { Bar()->setMinimum(value); }
  void SetMax(int value) { Bar()->setMaximum(value); }
  int Max() const { return Bar()->maximum(); }
  int Min() const { return Bar()->minimum(); }
  void SetStep(int value) { step_ = value; }
  int Step() const noexcept { return step_; }
  void SetPosition(int value) { Bar()->setValue(value); }
  int Position() const { return Bar()->value(); }
  QProgressBar* Bar() const { return static_cast<QProgressBar*>(widget_); }

 private:
  // Kept here because QProgressBar has no step of its own; setting it does not move the bar.
  int step_ = 10;
};
