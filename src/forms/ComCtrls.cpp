/*
 * Sets up a horizontal bar without text that takes no keyboard focus.
 */
#include "ComCtrls.h"

TProgressBar::TProgressBar(TComponent* owner) : TControl(owner, new QProgressBar) {
  Bar()->setOrientation(Qt::Horizontal);
  Bar()->setTextVisible(false);
  Bar()->setRange(0, 100);
  Bar()->setValue(0);
  widget_->setFocusPolicy(Qt::NoFocus);
}
