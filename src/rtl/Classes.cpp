/*
 * Implements lookups in lists of "name=value" lines and the ownership tree of components. Lookups
 * scan from the front and ignore letter case, so the first match wins. A component enters its
 * owner's list when constructed and leaves it when destroyed, which keeps dead children out of the
 * list.
 */
#include "Classes.h"

#include <algorithm>
#include <strings.h>

#include "SysUtils.h"

namespace {
[[noreturn]] void ListIndexError(int index) {
  throw EStringListError(Format("List index out of bounds (%d)", index));
}

bool SameTextAscii(std::string_view a, std::string_view b) {
  return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}
}  // namespace

const std::string& TStringList::Strings(int index) const {
  if (index < 0 || index >= Count()) ListIndexError(index);
  return lines_[static_cast<std::size_t>(index)];
}

void TStringList::Delete(int index) {
  if (index < 0 || index >= Count()) ListIndexError(index);
  lines_.erase(lines_.begin() + index);
}

int TStringList::IndexOfName(std::string_view name) const {
  for (int i = 0; i < Count(); ++i) {
    std::string_view line = lines_[static_cast<std::size_t>(i)];
    auto eq = line.find('=');
    // A line without "=" has no name and is passed over, whatever its text.
    if (eq != std::string_view::npos && SameTextAscii(line.substr(0, eq), name)) return i;
  }
  return -1;
}

std::string TStringList::Values(std::string_view name) const {
  int i = IndexOfName(name);
  if (i < 0) return {};
  const std::string& line = lines_[static_cast<std::size_t>(i)];
  // Only the first "=" separates, so "a=b=c" yields "b=c" for "a". An absent name and a line "a="
  // both yield an empty text.
  return line.substr(line.find('=') + 1);
}

void TStringList::SetValues(std::string_view name, std::string_view value) {
  int i = IndexOfName(name);
  if (value.empty()) {
    if (i >= 0) Delete(i);
    return;
  }
  std::string line = std::string(name) + "=" + std::string(value);
  if (i >= 0)
    lines_[static_cast<std::size_t>(i)] = std::move(line);
  else
    lines_.push_back(std::move(line));
}

TComponent::TComponent(TComponent* owner) : owner_(owner) {
  if (owner_ != nullptr) owner_->components_.push_back(this);
}

TComponent::~TComponent() {
  DestroyComponents();
  if (owner_ != nullptr) {
    auto& siblings = owner_->components_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
}

// Each child's destructor removes it from components_, and that is what ends this loop.
void TComponent::DestroyComponents() noexcept {
  while (!components_.empty()) delete components_.back();
}

// Looks at direct children only; components owned by those children are not found.
TComponent* TComponent::FindComponent(std::string_view name) const {
  for (TComponent* c : components_)
    if (SameTextAscii(c->Name(), name)) return c;
  return nullptr;
}
