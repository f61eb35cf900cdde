// Start-up of the utility.

#include "Forms.h"
#include "IBClient.h"
#include "Settings.h"
#include "Unit1.h"

int main(int argc, char** argv) {
  return RunProgram(argc, argv, [] {
    // The settings must be stored first, because the next line reads the client library's name
    // from them.
    SetSettings(TSettings::Load());
    SetIBClientLibraryName(Settings().ClientLibrary());
    Application->Initialize();
    Application->CreateForm(frmMain);
    Application->Run();
  });
}
