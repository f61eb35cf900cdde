/*
 * Builds the main window, fills its alias list when it is shown, and on START deletes duplicated
 * OZatrudn entries from the chosen database. A press of bbStart turns the alias into a database
 * path, logs in, refuses to go on if anyone else is attached or the version differs, and then runs
 * the deletions and the report before a single commit. IBQry and IBQryUpdate share one database
 * and one transaction, so an exception before the commit leads to a rollback of the whole run.
 * RemoveDuplicateEmployment lends its look-up query to BuildStructurePath through structureQuery_.
 */
#include "Unit1.h"

#include <unordered_set>
#include <vector>

#include "ClassRegistry.h"
#include "CodePage.h"
#include "IBStreaming.h"
#include "Session.h"
#include "Settings.h"
#include "TextFile.h"

TfrmMain* frmMain = nullptr;

namespace {

// The utility's own texts are written here in UTF-8 and held in code page 1250.
std::string T(std::string_view utf8) { return Cp1250FromUtf8(utf8); }

// Used twice: as the login name, and as the text an alias's second parameter must contain for the
// alias to be listed.
constexpr const char* kLoginUser = "wuxa";
constexpr const char* kExpectedVersion = "kamo85";
// BuildStructurePath reads the result by position, field 1 as the parent's Id and field 2 as the
// name, so the column order must stay.
constexpr const char* kStructureSelect = "SELECT Id,IdRodzStrukt,SkrotNazwa FROM OStrukt WHERE Id = ?";

// Looks a component up by name and checks its type. A missing name and a component of another
// class both end as a null cast and raise EClassNotFound, so a mismatch with the layout shows up
// while the form is built, not at first use.
template <class T>
T* Component(TComponent& owner, std::string_view name) {
  auto* component = dynamic_cast<T*>(owner.FindComponent(name));
  if (component == nullptr)
    throw EClassNotFound(Format("Component %.*s missing from the layout", int(name.size()), name.data()));
  return component;
}

// The folder of a file's path, up to and including its last separator.
std::string ExtractFilePath(const std::string& fileName) {
  // "/opt/app/run" gives "/opt/app/"; a bare "run" gives an empty string, so a name appended to it
  // is relative to the current folder.
  auto separator = fileName.find_last_of('/');
  return separator == std::string::npos ? std::string() : fileName.substr(0, separator + 1);
}

// Must run before the database is opened: with the prompt off, the login rests on these two
// values. Password() raises ESettingsError when it has no usable password, and that passes through
// to the caller.
void PutLogin(TIBDatabase& database) {
  database.Params().SetValues("user_name", kLoginUser);
  database.Params().SetValues("password", Settings().Password());
  database.SetLoginPrompt(false);
}

}  // namespace

// Component names here must match the strings Build looks up. A Ref may name a component listed
// further down, as IBQry does with IBDB, so references can only be resolved once the whole list
// has been created.
const TFormDesc& FrmMainLayout() {
  static const TFormDesc layout{
      "frmMain",
      {{"Left", "0"},
       {"Top", "0"},
       {"BorderStyle", "bsSizeable"},
       {"Caption", "Aktualizacja wersji modułu: kamoadmin w bazie danych"},
       {"ClientHeight", "238"},
       {"ClientWidth", "425"},
       {"Color", "clBtnFace"},
       {"Font.Color", "clWindowText"},
       {"Font.Height", "-11"},
       {"Font.Name", "Tahoma"},
       {"Position", "poScreenCenter"},
       {"OnShow", "FormShow"},
       {"PixelsPerInch", "96"},
       {"TextHeight", "13"}},
      {
          {"TLabel", "Label1",
           {{"Left", "40"}, {"Top", "114"}, {"Width", "280"}, {"Height", "14"},
            {"Caption", "- naciśnij START, aby rozpocząć proces aktualizacji. "},
            {"Font.Height", "-12"}, {"WordWrap", "True"}}},
          {"TLabel", "Label2",
           {{"Left", "40"}, {"Top", "58"}, {"Width", "124"}, {"Height", "28"},
            {"Caption", "- wybierz bazę danych:  "}, {"Font.Height", "-12"}, {"WordWrap", "True"}}},
          {"TLabel", "Label3",
           {{"Left", "69"}, {"Top", "8"}, {"Width", "265"}, {"Height", "29"},
            {"Alignment", "taCenter"}, {"AutoSize", "False"},
            {"Caption", "Program  należy uruchomić na komputerze z zainstalowanym systemem KAMO "},
            {"Font.Height", "-12"}, {"Font.Style", "[fsBold]"}, {"WordWrap", "True"}}},
          {"TLabel", "Label4",
           {{"Left", "40"}, {"Top", "87"}, {"Width", "246"}, {"Height", "14"},
            {"Caption", "- upewnij się, że masz bazę na WYŁĄCZNOŚĆ"}, {"Font.Height", "-12"},
            {"WordWrap", "True"}}},
          {"TBitBtn", "bbStart",
           {{"Left", "137"}, {"Top", "146"}, {"Width", "105"}, {"Height", "33"},
            {"Caption", "START"}, {"Font.Color", "clNavy"}, {"Font.Height", "-12"},
            {"Font.Style", "[fsBold]"}, {"TabOrder", "0"}}},
          {"TProgressBar", "ProgressBar",
           {{"Left", "25"}, {"Top", "204"}, {"Width", "352"}, {"Height", "19"},
            {"Min", "0"}, {"Max", "96"}, {"Step", "1"}, {"Position", "0"},
            {"TabOrder", "1"}, {"TabStop", "False"}}},
          {"TComboBox", "cmbAlias",
           {{"Left", "170"}, {"Top", "54"}, {"Width", "145"}, {"Height", "21"},
            {"Style", "csDropDownList"}, {"Color", "14155775"}, {"ItemHeight", "13"},
            {"Sorted", "True"}, {"TabOrder", "2"}, {"TabStop", "True"}}},
          {"TIBQuery", "IBQry", {Ref("Database", "IBDB"), Ref("Transaction", "IBTrans")}},
          {"TIBDatabase", "IBDB", {{"SQLDialect", "1"}, {"IdleTimer", "0"}}},
          {"TIBTransaction", "IBTrans", {Ref("DefaultDatabase", "IBDB"), {"IdleTimer", "0"}}},
          {"TIBDatabaseInfo", "IBDBInfo", {Ref("Database", "IBDB")}},
          {"TIBQuery", "IBQryUpdate", {Ref("Database", "IBDB"), Ref("Transaction", "IBTrans")}},
          {"TSaveDialog", "sdSave",
           {{"Filter", "pliki tekstowe|*.txt"}, {"InitialDir", "c:\\"},
            {"Options", "[ofOverwritePrompt,ofHideReadOnly,ofEnableSizing]"}}},
      }};
  return layout;
}

// The classes are registered before BuildForm because the layout names them only as strings. The
// fields are filled after it, and the handlers come last because bbStart has to be found first.
void TfrmMain::Build() {
  RegisterWindowClasses();
  RegisterIBClasses();
  BuildForm(*this, FrmMainLayout());
  bbStart = Component<TBitBtn>(*this, "bbStart");
  Label1 = Component<TLabel>(*this, "Label1");
  Label2 = Component<TLabel>(*this, "Label2");
  IBQry = Component<TIBQuery>(*this, "IBQry");
  IBDB = Component<TIBDatabase>(*this, "IBDB");
  IBTrans = Component<TIBTransaction>(*this, "IBTrans");
  IBDBInfo = Component<TIBDatabaseInfo>(*this, "IBDBInfo");
  ProgressBar = Component<TProgressBar>(*this, "ProgressBar");
  IBQryUpdate = Component<TIBQuery>(*this, "IBQryUpdate");
  Label3 = Component<TLabel>(*this, "Label3");
  cmbAlias = Component<TComboBox>(*this, "cmbAlias");
  Label4 = Component<TLabel>(*this, "Label4");
  sdSave = Component<TSaveDialog>(*this, "sdSave");
  OnShow = [this](TComponent* sender) { FormShow(sender); };
  bbStart->OnClick = [this](TComponent* sender) { bbStartClick(sender); };
}

void TfrmMain::FormShow(TComponent*) { FillAliasList(); }

// Offers the aliases whose driver contains INTRBASE and whose second parameter contains the login
// name. PutLogin comes first, so a missing password is raised before any alias is listed.
void TfrmMain::FillAliasList() {
  PutLogin(*IBDB);
  auto names = std::make_unique<TStringList>();
  Session().GetAliasNames(*names);
  auto params = std::make_unique<TStringList>();
  const int n = names->Count();
  for (int i = 0; i < n; ++i) {
    while (params->Count() > 0) params->Delete(0);
    Session().GetAliasParams(names->Strings(i), *params);
    std::string driver = Session().GetAliasDriverName(names->Strings(i));
    if (driver.find("INTRBASE") == std::string::npos) continue;
    // The check goes by position, not by parameter name, so the order of the parameter lines in
    // the alias file matters.
    if (params->Strings(1).find(kLoginUser) == std::string::npos) continue;
    cmbAlias->Items().Add(names->Strings(i));
  }
}

void TfrmMain::bbStartClick(TComponent*) {
  ProgressBar->SetPosition(0);
  if (cmbAlias->ItemIndex() == -1) {
    ShowMessage(T("Wybierz bazę danych."));
    return;
  }
  // DatabasePath first holds the alias name and is then overwritten with the path taken from that
  // alias's parameters.
  DatabasePath = cmbAlias->Items().Strings(cmbAlias->ItemIndex());
  {
    auto params = std::make_unique<TStringList>();
    Session().GetAliasParams(DatabasePath, *params);
    // Counting from 1, this drops the first 12 characters of the first parameter, so its name and
    // "=" must take exactly 12. "SERVER NAME=/data/k.gdb" gives "/data/k.gdb".
    DatabasePath = Copy(params->Strings(0), 13, 255);
  }

  // An earlier press that stopped at the version check left the connection open, so it is closed
  // before the name and login are set again.
  IBDB->Close();
  // Stands outside the try below, so a fault in the settings is raised as itself and not shown as
  // a failed connection.
  PutLogin(*IBDB);
  IBDB->SetSQLDialect(1);
  try {
    IBDB->SetDatabaseName(DatabasePath);
    IBDB->Open();
  } catch (const std::exception&) {
    ShowMessage(T("Brak połączenia z bazą danych"));
    return;
  }

  const int attached = IBDBInfo->UserNames().Count();
  // The utility's own connection counts as one user, so 1 means exclusive use. With 3 attached the
  // message speaks of 2.
  if (attached > 1) {
    ShowMessage(T("Brak możliwości modyfikacji bazy danych") + "\n\r" + T("Do bazy podłączonych jest ") +
                std::to_string(attached - 1) + T(" użytkownik(ów) !!!"));
    IBDB->Close();
    return;
  }

  IBQry->SetSQL("SELECT Wersja, Blokada FROM ADOSTEP");
  try {
    IBQry->Open();
    // An empty table gives an empty version, which never equals the expected one and is refused. A
    // database without this table or these columns fails in the try and gets the other message.
    std::string version = IBQry->Eof() ? std::string() : IBQry->FieldByName("Wersja").AsString();
    if (version != kExpectedVersion) {
      IBQry->Close();
      ShowMessage(T("Nieodpowiednia wersja bazy danych"));
      return;
    }
  } catch (const std::exception&) {
    IBQry->Close();
    ShowMessage(T("Niewłaściwa baza danych"));
    return;
  }

  // All or nothing: deletions the user was not shown in full are never kept.
  try {
    RemoveDuplicateEmployment();
    IBTrans->Commit();
  } catch (...) {
    try {
      if (IBTrans->InTransaction()) IBTrans->Rollback();
    } catch (...) {
      // The original failure is the one to report; the transaction is gone either way.
    }
    throw;
  }
  IBDB->Close();
  ShowMessage(T("Modyfikacja bazy danych powiodła się.") + "\n\r");
  ProgressBar->SetPosition(0);
}

// Finds each pair of year and unit that occurs more than once, deletes it and reports it. The
// result is true whenever the method returns; failures leave as exceptions, and the caller then
// rolls back. It does not commit.
bool TfrmMain::RemoveDuplicateEmployment() {
  const bool result = true;
  std::string report;
  bool found = false;

  IBQry->SetSQL(
      "select rok, idstan, skrotnazwa from OZatrudn, OStrukt where idstan=id group by rok, idstan, "
      "skrotnazwa having count(*)>1");
  IBQry->Open();

  // Values read from the database go in as parameters, never as SQL text.
  IBQryUpdate->SetSQL(" DELETE FROM OZATRUDN WHERE idStan=? AND ROK=?");
  TIBQuery structure(nullptr);
  structure.SetDatabase(IBDB);
  structure.SetSQL(kStructureSelect);
  // structure is a local object, so the shared pointer must not outlive this call. release is
  // declared after it and is therefore destroyed first, clearing the pointer on a normal return
  // and on an exception alike.
  structureQuery_ = &structure;
  struct Release {
    TIBQuery*& query;
    ~Release() { query = nullptr; }
  } release{structureQuery_};

  while (!IBQry->Eof()) {
    TField& year = IBQry->FieldByName("rok");
    TField& position = IBQry->FieldByName("idstan");
    // Entries without a year cannot be matched by the DELETE; they stay and are not reported.
    if (!year.IsNull()) {
      found = true;
      std::string path = BuildStructurePath(position.AsInteger());
      AppendReportEntry(report, year.AsString(), path);
      // Parameters are bound by position: the unit first, then the year, in the order of the
      // question marks in the DELETE.
      IBQryUpdate->Params(0).Assign(position);
      IBQryUpdate->Params(1).Assign(year);
      IBQryUpdate->ExecSQL();
    }
    IBQry->Next();
  }
  IBQry->Close();

  if (found) PresentRemovalReport(report);
  return result;
}

// Follows parent Ids upwards from Id and returns the names from the top down. It borrows the query
// of the current run if there is one, and otherwise makes its own for this call. With unit 12 "C"
// under unit 5 "A", whose parent is 0, the result is "A\r\n C\r".
std::string TfrmMain::BuildStructurePath(std::int32_t Id) {
  std::unique_ptr<TIBQuery> own;
  TIBQuery* query = structureQuery_;
  if (query == nullptr) {
    own = std::make_unique<TIBQuery>(nullptr);
    own->SetDatabase(IBDB);
    own->SetSQL(kStructureSelect);
    query = own.get();
  }

  // Walk up one level at a time, closing each query before the next, and
  // assemble the path from the top down afterwards.
  std::vector<std::string> names;
  std::unordered_set<std::int32_t> met;
  bool reachedTop = false;
  for (std::int32_t id = Id;;) {
    // An Id met twice means the parents form a loop, which would otherwise keep this walk going
    // forever.
    if (!met.insert(id).second)
      throw EDatabaseError(Format(
          "%s %d", T("Struktura w tabeli OStrukt jest zapętlona: jednostka o Id").c_str(), id) +
          T(" jest swoim własnym przodkiem"));
    query->Params(0).SetInteger(id);
    query->Open();
    if (query->Eof()) {
      query->Close();
      break;
    }
    const std::int32_t parent = query->Fields(1).AsInteger();
    names.push_back(query->Fields(2).AsString());
    query->Close();
    if (parent == 0) {
      reachedTop = true;
      break;
    }
    id = parent;
  }

  std::string path;
  auto level = names.rbegin();
  // Reaching parent 0 means at least one name was stored, so the first level can be read. If unit
  // 5 in the example had no row, the result would be "\r C\r"; if Id itself has none, it is just
  // "\r".
  if (reachedTop) {
    path += *level++;
    path += "\r\n";
  } else {
    // The chain ends at an Id without a row.
    path += '\r';
  }
  for (; level != names.rend(); ++level) {
    path += ' ';
    path += *level;
    path += '\r';
  }
  return path;
}

void AppendReportEntry(std::string& report, std::string_view year, std::string_view path) {
  report += "\r\n";
  report += year;
  report += ", ";
  report += path;
  report += "\r\n";
}

// Runs before the commit, so an exception while showing or saving the report undoes the deletions.
void TfrmMain::PresentRemovalReport(const std::string& report) {
  ShowMessage(T("Usunięto zdublowane wpisy dotyczące danych:") + "\r\n" + report);
  sdSave->Title = T("Zapisz listę stanowisk do pliku :");
  sdSave->FileName = ExtractFilePath(Application->ExeName()) + "KAMO_Zatrudnienie_Zmiana.TXT";
  // Declining to save is no failure: the method returns normally and the deletions are committed.
  if (!sdSave->Execute()) return;
  TTextFile file;
  file.Rewrite(sdSave->FileName);
  file.Write(report);
  file.WriteLn();
  file.Close();
}
