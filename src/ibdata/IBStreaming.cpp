/*
 * Teaches the class registry to create four data-access components and set their stored
 * properties. RegisterIBClasses pairs each class name with a factory and a setter. A setter
 * receives the property's name and value as text, converts the value or looks up the component it
 * names, and calls the matching method. A property outside a setter's own list raises
 * EInvalidOperation.
 */
#include "IBStreaming.h"

#include "ClassRegistry.h"
#include "IBDatabase.h"
#include "IBDatabaseInfo.h"
#include "IBQuery.h"
#include "IBTransaction.h"
#include "SysUtils.h"

namespace {

// Searches the components that root owns directly. An absent name and a component of another type
// end in the same EClassNotFound, because dynamic_cast gives null for both.
template <class T>
T& Referenced(TComponent& root, std::string_view name) {
  auto* component = dynamic_cast<T*>(root.FindComponent(name));
  if (component == nullptr)
    throw EClassNotFound(Format("Component %.*s not found", int(name.size()), name.data()));
  return *component;
}

[[noreturn]] void UnknownProperty(std::string_view property) {
  throw EInvalidOperation(Format("Unknown property %.*s", int(property.size()), property.data()));
}

// Leading digits are enough, so "3x" gives 3. Text with no number at the front raises
// std::invalid_argument, which does not descend from the run-time library's Exception.
int ToInt(std::string_view value) { return std::stoi(std::string(value)); }

// The static_cast in the setter checks nothing, so SetProperty must be given a component made by
// Create of the same entry.
template <class T>
TComponentClass Class(void (*set)(T&, std::string_view, std::string_view, TComponent&)) {
  return {[](TComponent* owner) -> TComponent* { return new T(owner); },
          [set](TComponent& component, std::string_view property, std::string_view value, TComponent& root) {
            set(static_cast<T&>(component), property, value, root);
          }};
}

void SetDatabase(TIBDatabase& database, std::string_view property, std::string_view value, TComponent&) {
  if (property == "SQLDialect") database.SetSQLDialect(ToInt(value));
  else if (property == "IdleTimer") {
    // No idle timer: the connection never closes by itself.
  } else UnknownProperty(property);
}

void SetTransaction(TIBTransaction& transaction, std::string_view property, std::string_view value, TComponent& root) {
  if (property == "DefaultDatabase") transaction.SetDefaultDatabase(&Referenced<TIBDatabase>(root, value));
  else if (property == "IdleTimer") {
    // No idle timer: the transaction ends only with the connection or when told.
  } else UnknownProperty(property);
}

void SetQuery(TIBQuery& query, std::string_view property, std::string_view value, TComponent& root) {
  if (property == "Database") query.SetDatabase(&Referenced<TIBDatabase>(root, value));
  else if (property == "Transaction") query.SetTransaction(&Referenced<TIBTransaction>(root, value));
  else UnknownProperty(property);
}

void SetDatabaseInfo(TIBDatabaseInfo& info, std::string_view property, std::string_view value, TComponent& root) {
  if (property == "Database") info.SetDatabase(&Referenced<TIBDatabase>(root, value));
  else UnknownProperty(property);
}

}  // namespace

void RegisterIBClasses() {
  RegisterClass("TIBDatabase", Class<TIBDatabase>(&SetDatabase));
  RegisterClass("TIBTransaction", Class<TIBTransaction>(&SetTransaction));
  RegisterClass("TIBQuery", Class<TIBQuery>(&SetQuery));
  RegisterClass("TIBDatabaseInfo", Class<TIBDatabaseInfo>(&SetDatabaseInfo));
}
