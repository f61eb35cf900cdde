#pragma once
// Labels and the drop-down list.

#include <QComboBox>
#include <QLabel>
#include <string>

#include "Controls.h"

enum class TAlignment { taLeftJustify, taRightJustify, taCenter };

class TLabel : public TControl {
 public:
  explicit TLabel(TComponent* owner);
  // Code page 1250 bytes.
  void SetCaption(std::string caption);
  const std::string& Caption() const noexcept { return caption_; }
  void SetWordWrap(bool wrap);
  void SetAlignment(TAlignment alignment);
  // A label that sizes itself keeps its width and takes the height of its
  // text when the caption changes at run time; the stored size stands at build.
  void SetAutoSize(bool autoSize) { autoSize_ = autoSize; }
  void SetFont(const TFontDesc& font) override;
  QLabel* Label() const { return static_cast<QLabel*>(widget_); }

 private:
  std::string caption_;
  bool autoSize_ = true;
};

class TComboBox;

// The items of a combo box; a sorted box puts each added text at its sorted
// place and keeps duplicates.
class TComboBoxStrings {
 public:
  explicit TComboBoxStrings(TComboBox& box) : box_(box) {}
  int Count() const;
  std::string Strings(int index) const;
  int Add(const std::string& text);  // raises "Unable to insert a line" when refused
  void Clear();

 private:
  TComboBox& box_;
};

enum class TComboBoxStyle { csDropDown, csDropDownList };

class TComboBox : public TControl {
 public:
  explicit TComboBox(TComponent* owner);
  ~TComboBox() override;
  TComboBoxStrings& Items() noexcept { return items_; }
  int ItemIndex() const;
  void SetItemIndex(int index);
  void SetSorted(bool sorted) { sorted_ = sorted; }
  bool Sorted() const noexcept { return sorted_; }
  void SetStyle(TComboBoxStyle style);
  void SetItemHeight(int height);
  QComboBox* Box() const { return static_cast<QComboBox*>(widget_); }

 private:
  friend class TComboBoxStrings;
  TComboBoxStrings items_{*this};
  bool sorted_ = false;
  class QStyle* popupStyle_ = nullptr;
};
