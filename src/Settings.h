#pragma once
// The utility's own settings file, settings.conf beside the alias
// configuration: "key=value" lines with the keys client_library and password.

#include <string>

class TSettings {
 public:
  // The defaults, as when the file does not exist.
  TSettings();

  // ${XDG_CONFIG_HOME:-$HOME/.config}/kamoadmin-update/settings.conf
  static std::string FilePath();
  // A missing file gives the defaults; an unreadable or malformed one raises
  // ESettingsError naming the file (and the line).
  static TSettings Load();

  const std::string& FileName() const noexcept { return path_; }
  // The database client library's file name or path.
  const std::string& ClientLibrary() const noexcept { return clientLibrary_; }
  // The login password of the database user wuxa. Raises ESettingsError when
  // the file or the key is missing, the value is empty, or the file is open
  // to group or others.
  std::string Password() const;

 private:
  std::string path_;
  bool fileExists_ = false;
  unsigned mode_ = 0;  // of the file as it was opened at Load
  std::string clientLibrary_;
  bool hasPassword_ = false;
  std::string password_;
};

// The process's settings, set once at start-up from TSettings::Load(); the
// defaults until then.
void SetSettings(TSettings settings);
const TSettings& Settings();
