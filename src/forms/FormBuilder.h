#pragma once
// Builds a form from its stored layout: a declarative description of the form
// and of its components in layout order, each with its stored properties.

#include <string>
#include <vector>

#include "Forms.h"

struct TPropertyDesc {
  std::string Name;
  std::string Value;   // texts in UTF-8; converted to code page 1250 when built
  bool Reference = false;  // names another component of the layout
};

struct TComponentDesc {
  std::string ClassName;
  std::string Name;
  std::vector<TPropertyDesc> Properties;
};

struct TFormDesc {
  std::string Name;
  std::vector<TPropertyDesc> Properties;
  std::vector<TComponentDesc> Components;
};

inline TPropertyDesc Ref(std::string name, std::string component) {
  return {std::move(name), std::move(component), true};
}

// Creates the components in layout order, sets their stored properties, then
// resolves the references between them, then the tab order.
void BuildForm(TForm& form, const TFormDesc& layout);

// Registers the window classes (labels, buttons, ...) with the class registry.
void RegisterWindowClasses();

// Helpers for the classes' property setters.
bool PropertyBool(std::string_view value);
int PropertyInt(std::string_view value);
