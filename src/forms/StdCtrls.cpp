#include "StdCtrls.h"

#include <QAbstractItemView>
#include <QProxyStyle>

#include "Cp1250.h"
#include "SysUtils.h"

namespace {
// The bytes of an item are kept beside its shown text.
constexpr int kBytesRole = Qt::UserRole + 1;

// Without it the list style ignores the limit on rows dropped down.
class LimitedPopupStyle : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override {
    if (hint == QStyle::SH_ComboBox_Popup) return 0;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
  }
};
}  // namespace

TLabel::TLabel(TComponent* owner) : TControl(owner, new QLabel) {
  Label()->setTextFormat(Qt::PlainText);
  Label()->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  widget_->setFocusPolicy(Qt::NoFocus);
}

void TLabel::SetCaption(std::string caption) {
  caption_ = std::move(caption);
  Label()->setText(FromCp1250(caption_));
  if (autoSize_ && Label()->wordWrap() && widget_->width() > 0)
    widget_->resize(widget_->width(), Label()->heightForWidth(widget_->width()));
}

void TLabel::SetFont(const TFontDesc& font) {
  TControl::SetFont(font);
  // The face's line ascent here leaves no room for the accents of capitals
  // (Ś, Ć) that the layout's heights allow for: lower the text to make it.
  QFontMetrics metrics(Label()->font());
  int accentTop = -metrics.tightBoundingRect(QString::fromUtf8("ŚĆŻ")).top();
  Label()->setContentsMargins(0, std::max(0, accentTop - metrics.ascent() - 1), 0, 0);
}

void TLabel::SetWordWrap(bool wrap) { Label()->setWordWrap(wrap); }

void TLabel::SetAlignment(TAlignment alignment) {
  Qt::Alignment horizontal = alignment == TAlignment::taCenter        ? Qt::AlignHCenter
                             : alignment == TAlignment::taRightJustify ? Qt::AlignRight
                                                                       : Qt::AlignLeft;
  Label()->setAlignment(horizontal | Qt::AlignTop);
}

int TComboBoxStrings::Count() const { return box_.Box()->count(); }

std::string TComboBoxStrings::Strings(int index) const {
  if (index < 0 || index >= Count()) throw EStringListError(Format("List index out of bounds (%d)", index));
  return box_.Box()->itemData(index, kBytesRole).toByteArray().toStdString();
}

int TComboBoxStrings::Add(const std::string& text) {
  QComboBox* box = box_.Box();
  QString shown = FromCp1250(text);
  int position = box->count();
  if (box_.Sorted()) {
    // After every item that sorts before or equal to it: duplicates keep their order.
    int low = 0, high = box->count();
    while (low < high) {
      int mid = (low + high) / 2;
      if (QString::compare(box->itemText(mid), shown, Qt::CaseInsensitive) <= 0)
        low = mid + 1;
      else
        high = mid;
    }
    position = low;
  }
  int before = box->count();
  int chosen = box->currentIndex();
  box->insertItem(position, shown);
  if (box->count() != before + 1) throw EOutOfResources("Unable to insert a line");
  box->setItemData(position, QByteArray(text.data(), static_cast<qsizetype>(text.size())), kBytesRole);
  // Adding to a list chooses nothing: Qt would choose the first item added.
  if (chosen < 0) box->setCurrentIndex(-1);
  return position;
}

void TComboBoxStrings::Clear() { box_.Box()->clear(); }

TComboBox::TComboBox(TComponent* owner) : TControl(owner, new QComboBox) {
  popupStyle_ = new LimitedPopupStyle(Box()->style()->name());
  popupStyle_->setParent(Box());
  Box()->setStyle(popupStyle_);
  Box()->setMaxVisibleItems(8);
  Box()->setFocusPolicy(Qt::StrongFocus);
  SetStyle(TComboBoxStyle::csDropDownList);
}

TComboBox::~TComboBox() = default;

int TComboBox::ItemIndex() const { return Box()->currentIndex(); }

void TComboBox::SetItemIndex(int index) { Box()->setCurrentIndex(index); }

void TComboBox::SetStyle(TComboBoxStyle style) { Box()->setEditable(style == TComboBoxStyle::csDropDown); }

void TComboBox::SetItemHeight(int height) {
  Box()->view()->setStyleSheet(QString("QAbstractItemView::item { height: %1px; }").arg(height));
}
