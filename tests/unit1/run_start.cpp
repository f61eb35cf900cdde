// Presses START once in a window of its own, over a private configuration
// that offers DATABASE as KAMO, and writes each box shown into OUTPUT, every
// text ending in NUL, once the window has closed:
//   run_start DATABASE OUTPUT [PASSWORD]
// Lets a test run the program as another user, or kill it.

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "ConfigHome.h"
#include "Forms.h"
#include "ModalRecorder.h"
#include "Unit1.h"

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: %s DATABASE OUTPUT [PASSWORD]\n", argv[0]);
    return 2;
  }
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  ConfigHome config;
  config.WriteAliases(std::string("[KAMO]\nTYPE=INTRBASE\nSERVER NAME=") + argv[1] + "\nUSER NAME=wuxa\n");
  config.WriteSettings(std::string("password=") + (argc == 4 ? argv[3] : "test") + "\n");
  TApplication application(argc, argv);
  ModalRecorder boxes;
  TfrmMain* form = nullptr;
  Application->CreateForm(form);
  form->Show();
  if (form->cmbAlias->Items().Count() != 1) return 3;
  form->cmbAlias->SetItemIndex(0);
  form->bbStart->Button()->click();
  delete form;  // closing the window is part of the run
  std::ofstream output(argv[2], std::ios::binary);
  for (const std::string& text : boxes.Texts()) output << text << '\0';
  return output ? 0 : 4;
}
