/*
 * Turns a stored layout, whose properties are pairs of name and text, into live components on a
 * form. The registry ties a class name to a create function and a property setter. For controls
 * that setter tries the common properties first and hands the rest to the class's own function.
 * BuildForm sets up the form, creates and fills the components, then sets the references and the
 * tab order. RegisterWindowClasses has to run before it, since the classes are looked up by name.
 */
#include "FormBuilder.h"

#include <charconv>
#include <map>

#include "Buttons.h"
#include "ClassRegistry.h"
#include "CodePage.h"
#include "ComCtrls.h"
#include "Dialogs.h"
#include "StdCtrls.h"

namespace {

// The views need not end in a zero byte, so their lengths go along with %.*s. As this never
// returns, a setter can use it as its last branch.
[[noreturn]] void InvalidProperty(std::string_view property, std::string_view value) {
  throw EInvalidOperation(Format("Invalid property value %.*s for %.*s", int(value.size()), value.data(),
                                 int(property.size()), property.data()));
}

TColor NamedColor(std::string_view value) {
  if (value == "clBtnFace") return clBtnFace();
  if (value == "clWindowText") return clWindowText();
  if (value == "clNavy") return clNavy();
  // Text other than these three names has to be a decimal number; PropertyInt throws on an unknown
  // name.
  return ColorFromRgbValue(static_cast<unsigned>(PropertyInt(value)));
}

// Returns false for a property it does not handle, which tells ControlClass to try the class's own
// setter. A malformed number throws instead.
bool SetControlProperty(TControl& control, std::string_view property, std::string_view value) {
  // A Font.* property changes one field of this copy and sets the whole font again, so the other
  // fields keep what the control already had, such as the form's font.
  TFontDesc font = control.Font();
  if (property == "Left") control.SetLeft(PropertyInt(value));
  else if (property == "Top") control.SetTop(PropertyInt(value));
  else if (property == "Width") control.SetWidth(PropertyInt(value));
  else if (property == "Height") control.SetHeight(PropertyInt(value));
  else if (property == "Color") control.SetColor(NamedColor(value));
  else if (property == "TabOrder") control.SetTabOrder(PropertyInt(value));
  else if (property == "TabStop") control.SetTabStop(PropertyBool(value));
  else if (property.starts_with("Font.")) {
    if (property == "Font.Height") font.Height = PropertyInt(value);
    else if (property == "Font.Name") font.Name = std::string(value);
    else if (property == "Font.Color") font.Color = NamedColor(value);
    else if (property == "Font.Style") font.Bold = value.find("fsBold") != std::string_view::npos;
    else return false;
    control.SetFont(font);
  } else return false;
  return true;
}

template <class T>
TComponentClass ControlClass(void (*set)(T&, std::string_view, std::string_view)) {
  return {[](TComponent* owner) -> TComponent* { return new T(owner); },
          [set](TComponent& component, std::string_view property, std::string_view value, TComponent&) {
            // The cast holds because the create function of the same entry made a T; the two must
            // stay paired.
            auto& control = static_cast<T&>(component);
            if (!SetControlProperty(control, property, value)) set(control, property, value);
          }};
}

void SetLabel(TLabel& label, std::string_view property, std::string_view value) {
  if (property == "Caption") label.SetCaption(Cp1250FromUtf8(value));
  else if (property == "WordWrap") label.SetWordWrap(PropertyBool(value));
  else if (property == "AutoSize") label.SetAutoSize(PropertyBool(value));
  else if (property == "Alignment") label.SetAlignment(value == "taCenter" ? TAlignment::taCenter
                                                      : value == "taRightJustify" ? TAlignment::taRightJustify
                                                                                  : TAlignment::taLeftJustify);
  else InvalidProperty(property, value);
}

void SetBitBtn(TBitBtn& button, std::string_view property, std::string_view value) {
  if (property == "Caption") button.SetCaption(Cp1250FromUtf8(value));
  else InvalidProperty(property, value);
}

void SetProgressBar(TProgressBar& bar, std::string_view property, std::string_view value) {
  if (property == "Min") bar.SetMin(PropertyInt(value));
  else if (property == "Max") bar.SetMax(PropertyInt(value));
  else if (property == "Step") bar.SetStep(PropertyInt(value));
  else if (property == "Position") bar.SetPosition(PropertyInt(value));
  else InvalidProperty(property, value);
}

void SetComboBox(TComboBox& box, std::string_view property, std::string_view value) {
  if (property == "Style") box.SetStyle(value == "csDropDownList" ? TComboBoxStyle::csDropDownList : TComboBoxStyle::csDropDown);
  else if (property == "Sorted") box.SetSorted(PropertyBool(value));
  else if (property == "ItemHeight") box.SetItemHeight(PropertyInt(value));
  else InvalidProperty(property, value);
}

void SetSaveDialog(TComponent& component, std::string_view property, std::string_view value, TComponent&) {
  auto& dialog = static_cast<TSaveDialog&>(component);
  if (property == "Filter") dialog.Filter = Cp1250FromUtf8(value);
  else if (property == "InitialDir") dialog.InitialDir = Cp1250FromUtf8(value);
  else if (property == "Title") dialog.Title = Cp1250FromUtf8(value);
  else if (property == "DefaultExt") dialog.DefaultExt = Cp1250FromUtf8(value);
  else if (property == "Options") {
    // Starts from nothing and replaces the options as a whole: "[ofHideReadOnly, ofEnableSizing]"
    // sets those two flags and leaves ofOverwritePrompt off.
    int options = 0;
    if (value.find("ofOverwritePrompt") != std::string_view::npos) options |= ofOverwritePrompt;
    if (value.find("ofHideReadOnly") != std::string_view::npos) options |= ofHideReadOnly;
    if (value.find("ofEnableSizing") != std::string_view::npos) options |= ofEnableSizing;
    dialog.Options = options;
  } else InvalidProperty(property, value);
}

// ClientWidth and ClientHeight only go out through width and height, because BuildForm sets the
// size in one call after reading both. Left and Top each move one axis and keep the other.
void SetFormProperty(TForm& form, std::string_view property, std::string_view value, int& width, int& height) {
  if (property == "Caption") form.SetCaption(Cp1250FromUtf8(value));
  else if (property == "ClientWidth") width = PropertyInt(value);
  else if (property == "ClientHeight") height = PropertyInt(value);
  else if (property == "Left") form.Widget()->move(PropertyInt(value), form.Widget()->y());
  else if (property == "Top") form.Widget()->move(form.Widget()->x(), PropertyInt(value));
  else if (property == "Position") form.SetPosition(value == "poScreenCenter" ? TPosition::poScreenCenter : TPosition::poDesigned);
  else if (property == "Color") form.SetColor(NamedColor(value));
  else if (property == "Font.Height" || property == "Font.Name" || property == "Font.Color" || property == "Font.Style" ||
           property == "PixelsPerInch" || property == "TextHeight" || property == "BorderStyle" || property == "OnShow") {
    // The font is set as a whole below; the rest is how every form is.
  } else InvalidProperty(property, value);
}

}  // namespace

// Any text but these two spellings is false, the empty one included; nothing throws.
bool PropertyBool(std::string_view value) { return value == "True" || value == "true"; }

int PropertyInt(std::string_view value) {
  int result = 0;
  auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), result);
  // The whole text has to be a decimal number that fits an int: "-13" gives -13, "12px" stops at
  // the p, and an empty or too large one sets error. The property's name is not known here, so the
  // message says "integer".
  if (error != std::errc() || end != value.data() + value.size()) InvalidProperty("integer", value);
  return result;
}

void RegisterWindowClasses() {
  RegisterClass("TLabel", ControlClass<TLabel>(&SetLabel));
  RegisterClass("TBitBtn", ControlClass<TBitBtn>(&SetBitBtn));
  RegisterClass("TProgressBar", ControlClass<TProgressBar>(&SetProgressBar));
  RegisterClass("TComboBox", ControlClass<TComboBox>(&SetComboBox));
  RegisterClass("TSaveDialog", {[](TComponent* owner) -> TComponent* { return new TSaveDialog(owner); }, &SetSaveDialog});
}

void BuildForm(TForm& form, const TFormDesc& layout) {
  form.SetName(layout.Name);
  int width = 0, height = 0;
  TFontDesc font;
  for (const TPropertyDesc& p : layout.Properties) {
    SetFormProperty(form, p.Name, p.Value, width, height);
    if (p.Name == "Font.Height") font.Height = PropertyInt(p.Value);
    if (p.Name == "Font.Name") font.Name = p.Value;
  }
  form.SetFont(font);
  form.SetClientSize(width, height);

  // created[i] belongs to layout.Components[i]. The reference pass relies on this, so each
  // description has to add exactly one entry.
  std::vector<TComponent*> created;
  for (const TComponentDesc& desc : layout.Components) {
    const TComponentClass& cls = FindClass(desc.ClassName);
    TComponent* component = cls.Create(&form);
    component->SetName(desc.Name);
    created.push_back(component);
    // The font goes first and the stored properties after; the other way round this would
    // overwrite a control's own Font.* values.
    if (auto* control = dynamic_cast<TControl*>(component)) {
      // Controls without a font of their own use the form's.
      control->SetFont(font);
      form.InsertControl(*control);
    }
    for (const TPropertyDesc& p : desc.Properties)
      if (!p.Reference) cls.SetProperty(*component, p.Name, p.Value, form);
  }
  // A reference may name a component that comes later in the layout, so it waits until all of them
  // exist.
  for (std::size_t i = 0; i < created.size(); ++i)
    for (const TPropertyDesc& p : layout.Components[i].Properties)
      if (p.Reference) FindClass(layout.Components[i].ClassName).SetProperty(*created[i], p.Name, p.Value, form);

  // The map sorts by number, so 5, 0, 2 become 0, 2, 5 and gaps do not matter; it holds one
  // control per number. A control with a negative number stays out.
  std::map<int, TControl*> tabOrder;
  for (TComponent* component : created)
    if (auto* control = dynamic_cast<TControl*>(component); control != nullptr && control->TabOrder() >= 0)
      tabOrder[control->TabOrder()] = control;
  std::vector<TControl*> ordered;
  for (auto& [order, control] : tabOrder) ordered.push_back(control);
  form.SetTabOrder(ordered);
}
