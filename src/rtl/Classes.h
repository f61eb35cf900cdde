#pragma once
// String lists and component ownership, as the program's code expects them.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

// An unsorted list of single-byte lines. Reading or deleting a line the list
// does not have raises EStringListError "List index out of bounds (%d)".
class TStringList {
 public:
  int Count() const noexcept { return static_cast<int>(lines_.size()); }
  const std::string& Strings(int index) const;
  void Add(std::string line) { lines_.push_back(std::move(line)); }
  void Delete(int index);
  void Clear() noexcept { lines_.clear(); }

  // The name of a line is its text before its first "=".
  int IndexOfName(std::string_view name) const;  // letter case ignored; -1 when absent
  std::string Values(std::string_view name) const;
  // Replaces the first line of that name, or appends one; an empty value
  // deletes the matching line instead and appends nothing.
  void SetValues(std::string_view name, std::string_view value);

  const std::vector<std::string>& Lines() const noexcept { return lines_; }

 private:
  std::vector<std::string> lines_;
};

// Owns the components created with it as owner and destroys them, last
// created first, when it is destroyed itself.
class TComponent {
 public:
  explicit TComponent(TComponent* owner = nullptr);
  virtual ~TComponent();
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  TComponent* Owner() const noexcept { return owner_; }
  const std::string& Name() const noexcept { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  int ComponentCount() const noexcept { return static_cast<int>(components_.size()); }
  TComponent* Components(int index) const { return components_.at(static_cast<std::size_t>(index)); }
  TComponent* FindComponent(std::string_view name) const;

 protected:
  // Destroys the owned components now (a derived destructor may need its
  // components gone before its own members).
  void DestroyComponents() noexcept;

 private:
  TComponent* owner_;
  std::string name_;
  std::vector<TComponent*> components_;
};
