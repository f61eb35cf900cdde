#include "Buttons.h"

#include "Cp1250.h"
#include "Forms.h"

TBitBtn::TBitBtn(TComponent* owner) : TControl(owner, new QPushButton) {
  // A focused button is pressed by Enter as well as by Space.
  Button()->setAutoDefault(true);
  Button()->setFocusPolicy(Qt::StrongFocus);
  QObject::connect(Button(), &QPushButton::clicked, [this] { Click(); });
}

void TBitBtn::SetCaption(std::string caption) {
  caption_ = std::move(caption);
  Button()->setText(FromCp1250(caption_));
}

void TBitBtn::Click() {
  if (OnClick) Application->HandleEvent([this] { OnClick(this); });
}
