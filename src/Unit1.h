#pragma once
// The utility's main window.

#include <cstdint>
#include <memory>
#include <string>

#include "Buttons.h"
#include "ComCtrls.h"
#include "Dialogs.h"
#include "FormBuilder.h"
#include "Forms.h"
#include "IBDatabase.h"
#include "IBDatabaseInfo.h"
#include "IBQuery.h"
#include "IBTransaction.h"
#include "StdCtrls.h"

class TfrmMain : public TForm {
 public:
  explicit TfrmMain(TComponent* owner) : TForm(owner) {}
  void Build() override;

  TBitBtn* bbStart = nullptr;
  TLabel* Label1 = nullptr;
  TLabel* Label2 = nullptr;
  TIBQuery* IBQry = nullptr;
  TIBDatabase* IBDB = nullptr;
  TIBTransaction* IBTrans = nullptr;
  TIBDatabaseInfo* IBDBInfo = nullptr;
  TProgressBar* ProgressBar = nullptr;
  TIBQuery* IBQryUpdate = nullptr;
  TLabel* Label3 = nullptr;
  TComboBox* cmbAlias = nullptr;
  TLabel* Label4 = nullptr;
  TSaveDialog* sdSave = nullptr;

  void bbStartClick(TComponent* Sender);
  void FormShow(TComponent* Sender);

  void FillAliasList();
  bool RemoveDuplicateEmployment();
  std::string BuildStructurePath(std::int32_t Id);
  void PresentRemovalReport(const std::string& report);

 private:
  std::string DatabasePath;
  // The structure look-up of a run, prepared once for all its groups.
  TIBQuery* structureQuery_ = nullptr;
};

extern TfrmMain* frmMain;

// The stored layout of the main window.
const TFormDesc& FrmMainLayout();

// One entry of the removal report: CR LF, the year, ", ", the path, CR LF.
void AppendReportEntry(std::string& report, std::string_view year, std::string_view path);
