/*
 * Maps class names, letter case included, to their factory and property setter, in a table built
 * on first use.
 */
#include "ClassRegistry.h"

#include <map>

#include "SysUtils.h"

namespace {
std::map<std::string, TComponentClass, std::less<>>& Registry() {
  static std::map<std::string, TComponentClass, std::less<>> registry;
  return registry;
}
}  // namespace

void RegisterClass(std::string name, TComponentClass componentClass) {
  // Registering a name again replaces its earlier entry.
  Registry()[std::move(name)] = std::move(componentClass);
}

const TComponentClass& FindClass(std::string_view name) {
  auto it = Registry().find(name);
  if (it == Registry().end()) throw EClassNotFound(Format("Class %.*s not found", int(name.size()), name.data()));
  return it->second;
}
