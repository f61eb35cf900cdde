/*
 * Checks the string list's index errors and name=value editing, and the order in which a component
 * destroys those it owns.
 */
#include <gtest/gtest.h>

#include "Classes.h"
#include "SysUtils.h"

namespace {

TEST(TStringList, ReadingALineItLacksNamesTheIndex) {
  TStringList list;
  list.Add("only");
  try {
    list.Strings(1);
    FAIL();
  } catch (const EStringListError& e) {
    EXPECT_EQ(e.Message(), "List index out of bounds (1)");
  }
  TStringList empty;
  // An empty list has no valid index, not even 0.
  EXPECT_THROW(empty.Strings(0), EStringListError);
  EXPECT_THROW(empty.Delete(0), EStringListError);
}

TEST(TStringList, NameValueSetterReplacesAppendsOrDeletes) {
  TStringList params;
  params.Add("other=1");
  params.Add("USER_NAME=old");
  // The line keeps its place but takes the new spelling of the name: USER_NAME=old becomes
  // user_name=wuxa.
  params.SetValues("user_name", "wuxa");  // replaced, whatever the case of the name
  params.SetValues("password", "secret");  // appended
  EXPECT_EQ(params.Lines(), (std::vector<std::string>{"other=1", "user_name=wuxa", "password=secret"}));
  params.SetValues("Other", "");  // an empty value deletes the line
  EXPECT_EQ(params.Lines(), (std::vector<std::string>{"user_name=wuxa", "password=secret"}));
  // Deleting a name that is not there neither fails nor adds a line.
  params.SetValues("missing", "");
  EXPECT_EQ(params.Count(), 2);
  EXPECT_EQ(params.Values("PASSWORD"), "secret");
}

// Records its name in the log when destroyed. The log is held by reference and must outlive the
// probe.
struct Probe : TComponent {
  Probe(TComponent* owner, std::vector<std::string>& log, std::string name) : TComponent(owner), log_(log) {
    SetName(std::move(name));
  }
  ~Probe() override { log_.push_back(Name()); }
  std::vector<std::string>& log_;
};

TEST(TComponent, DestroysOwnedComponentsLastCreatedFirst) {
  // Declared outside the block, because the probes write to it while owner is being destroyed.
  std::vector<std::string> log;
  {
    TComponent owner;
    new Probe(&owner, log, "IBDB");
    new Probe(&owner, log, "IBTrans");
    auto* query = new Probe(&owner, log, "IBQry");
    EXPECT_EQ(owner.FindComponent("ibqry"), query);
  }
  EXPECT_EQ(log, (std::vector<std::string>{"IBQry", "IBTrans", "IBDB"}));
}

}  // namespace
