#pragma once
// The modal windows: the message box, the default handler's box, the
// "Application Error" box and the save dialog. All of them pass through one
// seam, which a test can replace to read what would be shown and answer it.

#include <optional>
#include <string>

#include "Classes.h"

// Code page 1250 texts, as the program holds them.
struct TSaveDialogRequest {
  std::string Title;
  std::string FileName;     // proposed name, with its folder
  std::string Filter;       // "description|pattern"
  std::string InitialDir;
  std::string DefaultExt;
  bool OverwritePrompt = false;
  bool HideReadOnly = false;
  bool EnableSizing = false;
};

class TModalSeam {
 public:
  virtual ~TModalSeam() = default;
  // The program's own messages: no icon, one OK.
  virtual void MessageBox(const std::string& caption, const std::string& text) = 0;
  // The default handler's box: stop icon, one OK.
  virtual void ErrorBox(const std::string& caption, const std::string& text) = 0;
  // A failed start: "Application Error", stop icon, owned by no window.
  virtual void ApplicationErrorBox(const std::string& text) = 0;
  // The confirmed name, or nothing when the user did not confirm one.
  virtual std::optional<std::string> SaveDialog(const TSaveDialogRequest& request) = 0;
};

// The real boxes and dialog, shown with Qt.
TModalSeam& QtModalWindows();
// Replaces the seam (nullptr restores the real windows); returns the previous.
TModalSeam* SetModalSeam(TModalSeam* seam);
TModalSeam& ModalSeam();

// Shows a text unchanged, captioned with the application title.
void ShowMessage(const std::string& text);

enum TOpenOption { ofOverwritePrompt = 1, ofHideReadOnly = 2, ofEnableSizing = 4 };

class TSaveDialog : public TComponent {
 public:
  explicit TSaveDialog(TComponent* owner) : TComponent(owner) {}
  std::string Title, FileName, Filter, InitialDir, DefaultExt;
  int Options = ofHideReadOnly | ofEnableSizing;
  // True when the user confirmed a name, which FileName then holds.
  bool Execute();
};
