#pragma once
// A main window over a private configuration and a database made by the test,
// with the modal windows recorded instead of shown.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CodePage.h"
#include "ConfigHome.h"
#include "ModalRecorder.h"
#include "TempDir.h"
#include "TestDatabase.h"
#include "Unit1.h"

inline std::string Cp(std::string_view utf8) { return Cp1250FromUtf8(utf8); }

class KamoFixture : public ::testing::Test {
 protected:
  void TearDown() override {
    delete form;
    form = nullptr;
  }

  // An alias file that offers the test's database as KAMO.
  std::string AliasFor(const std::string& database, const std::string& name = "KAMO") const {
    return "[" + name + "]\nTYPE=INTRBASE\nSERVER NAME=" + database + "\nUSER NAME=wuxa\n";
  }

  // Builds and shows the window, which lists the aliases.
  void OpenWindow() {
    Application->CreateForm(form);
    form->Show();
  }

  void Choose(const std::string& alias) {
    for (int i = 0; i < form->cmbAlias->Items().Count(); ++i)
      if (form->cmbAlias->Items().Strings(i) == alias) form->cmbAlias->SetItemIndex(i);
    ASSERT_NE(form->cmbAlias->ItemIndex(), -1) << alias << " is not listed";
  }

  // Presses START, as the user would.
  void Start() { form->bbStart->Button()->click(); }

  // A database with the program's tables, offered as the alias KAMO.
  void MakeKamo(const KamoOptions& options = {}) {
    CreateKamoDatabase(db, options);
    config.WriteAliases(AliasFor(db));
    config.WriteSettings();
  }

  std::vector<std::string> Items() const {
    std::vector<std::string> items;
    for (int i = 0; i < form->cmbAlias->Items().Count(); ++i) items.push_back(form->cmbAlias->Items().Strings(i));
    return items;
  }

  ConfigHome config;
  TempDir dir;
  std::string db = dir.File("kamo.fdb");
  ModalRecorder boxes;
  TfrmMain* form = nullptr;
};
