/*
 * Sends message boxes and the save dialog through one replaceable seam, falling back to the Qt
 * windows when none is set.
 */
#include "Dialogs.h"

#include "Forms.h"

namespace {
TModalSeam* g_seam = nullptr;
}

// The caller keeps the returned pointer to put the earlier seam back; ownership is not taken.
TModalSeam* SetModalSeam(TModalSeam* seam) {
  TModalSeam* previous = g_seam;
  g_seam = seam;
  return previous;
}

TModalSeam& ModalSeam() { return g_seam != nullptr ? *g_seam : QtModalWindows(); }

void ShowMessage(const std::string& text) { ModalSeam().MessageBox(Application->Title(), text); }

bool TSaveDialog::Execute() {
  TSaveDialogRequest request{Title, FileName, Filter, InitialDir, DefaultExt,
                             (Options & ofOverwritePrompt) != 0, (Options & ofHideReadOnly) != 0,
                             (Options & ofEnableSizing) != 0};
  std::optional<std::string> chosen;
  try {
    chosen = ModalSeam().SaveDialog(request);
  } catch (...) {
    // A dialog that cannot be shown counts as not confirmed.
    return false;
  }
  if (!chosen) return false;
  // Changed only on confirmation, so a cancelled dialog leaves the proposed name.
  FileName = *chosen;
  return true;
}
