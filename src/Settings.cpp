/*
 * Reads the key=value settings file into a TSettings and keeps one instance for the whole process.
 * Load stops at the first faulty line, but leaves a missing, empty or exposed password to be
 * reported when Password is called. A missing file is therefore no error in itself and gives the
 * defaults. Settings returns those same defaults until SetSettings has stored a loaded object.
 */
#include "Settings.h"

#include <cstring>
#include <string_view>
#include <vector>

#include "SysUtils.h"
#include "aliases/ConfigFile.h"

// Error texts name the file, the line number and at most one of our own key
// names: nothing read from the file is quoted back, so a password can never
// leak into a message, whatever line it sits on.

namespace {

constexpr const char* kDefaultClientLibrary = "libfbclient.so.2";

// Built on first use, so it does not depend on the order in which other static objects are
// initialised.
TSettings& Instance() {
  static TSettings settings;
  return settings;
}

}  // namespace

// Even an object that was never loaded knows its path, which Password needs for its messages.
TSettings::TSettings() : path_(FilePath()), clientLibrary_(kDefaultClientLibrary) {}

std::string TSettings::FilePath() { return configfile::ConfigFolder() + "/settings.conf"; }

TSettings TSettings::Load() {
  TSettings s;
  const char* path = s.path_.c_str();
  configfile::FileText file = configfile::ReadFileText(s.path_);
  // Returns with fileExists_ still unset, which Password later reports as a missing file.
  if (file.Error == ENOENT) return s;
  if (file.Error != 0)
    throw ESettingsError(
        Format("Cannot read the settings file %s: %s", path, std::strerror(file.Error)));
  s.fileExists_ = true;
  // Kept for Password to judge. A file with nothing but client_library may be readable by others.
  s.mode_ = static_cast<unsigned>(file.Mode);

  // The line each key was first seen on; 0 means not yet, as line numbers start at 1.
  std::size_t clientLibraryLine = 0;
  std::size_t passwordLine = 0;
  std::vector<std::string> lines = configfile::SplitLines(file.Text);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::size_t lineNo = i + 1;
    std::string_view text = configfile::TrimBlanks(lines[i]);
    if (configfile::IsSkipped(text)) continue;
    // The first "=" separates, so "password = a=b" gives the value "a=b".
    auto eq = text.find('=');
    if (eq == std::string_view::npos)
      throw ESettingsError(Format("%s, line %zu: a line without \"=\"", path, lineNo));
    std::string_view key = configfile::TrimBlanks(text.substr(0, eq));
    std::string_view value = configfile::TrimBlanks(text.substr(eq + 1));

    // seenOn points to the counter of the key that matched and later tells which key it was.
    // keyName is a literal of ours, so messages need not use text from the file.
    std::size_t* seenOn = nullptr;
    const char* keyName = nullptr;
    if (key == "client_library") {
      seenOn = &clientLibraryLine;
      keyName = "client_library";
    } else if (key == "password") {
      seenOn = &passwordLine;
      keyName = "password";
    } else {
      throw ESettingsError(Format(
          "%s, line %zu: an unknown key (the keys are client_library and password)", path, lineNo));
    }
    if (*seenOn != 0)
      throw ESettingsError(Format("%s, line %zu: the key %s is given twice (first on line %zu)",
                                  path, lineNo, keyName, *seenOn));
    *seenOn = lineNo;

    if (seenOn == &clientLibraryLine) {
      if (value.empty())
        throw ESettingsError(
            Format("%s, line %zu: the key client_library has an empty value", path, lineNo));
      s.clientLibrary_ = std::string(value);
    } else {
      // An empty value is accepted here and still sets the flag, so Password can tell an empty
      // password from a missing key.
      s.hasPassword_ = true;
      s.password_ = std::string(value);
    }
  }
  return s;
}

// The mode is checked last, so it matters only when there is a password to protect. 0640 & 077 is
// 040 and is refused, while 0600 gives 0 and passes.
std::string TSettings::Password() const {
  const char* path = path_.c_str();
  if (!fileExists_)
    throw ESettingsError(Format(
        "The settings file %s does not exist; it must give the key password (the password of "
        "the database user wuxa)",
        path));
  if (!hasPassword_)
    throw ESettingsError(Format(
        "The settings file %s has no key password (the password of the database user wuxa)",
        path));
  if (password_.empty())
    throw ESettingsError(Format("The settings file %s gives an empty value for the key password",
                                path));
  // Like other tools that keep passwords in files: refuse one others may read.
  if ((mode_ & 077) != 0)
    throw ESettingsError(Format(
        "The settings file %s holds a password but is open to other users (mode %03o); run "
        "chmod 600 %s",
        path, mode_ & 0777, path));
  return password_;
}

// Assigns into the existing object, so references handed out by Settings stay valid and see the
// new values.
void SetSettings(TSettings settings) { Instance() = std::move(settings); }

const TSettings& Settings() { return Instance(); }
