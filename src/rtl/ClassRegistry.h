#pragma once
// What building a window from its stored layout needs to know of a component
// class: how to create one, and how to set its stored properties.

#include <functional>
#include <string>
#include <string_view>

#include "Classes.h"

struct TComponentClass {
  std::function<TComponent*(TComponent* owner)> Create;
  // Sets one stored property; a value naming another component of the layout
  // is resolved through FindComponent once every component exists.
  std::function<void(TComponent& component, std::string_view property, std::string_view value,
                     TComponent& root)>
      SetProperty;
};

void RegisterClass(std::string name, TComponentClass componentClass);
// Raises EClassNotFound when the class was never registered.
const TComponentClass& FindClass(std::string_view name);
