// The settings reader on arbitrary file contents. Besides raising nothing but
// ESettingsError, it must never quote the password: a file that differs only
// in the password's value gives the same messages.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "Check.h"
#include "ScratchConfig.h"
#include "Settings.h"
#include "SysUtils.h"

namespace {

// What one reading gave. Loading and asking for the password can fail separately, so each has its
// own flag and message.
struct Outcome {
  bool LoadRaised = false;
  std::string LoadMessage;
  std::string ClientLibrary;
  bool PasswordRaised = false;
  std::string PasswordMessage;
  std::string Password;
};

Outcome Read() {
  Outcome o;
  TSettings settings;
  try {
    settings = TSettings::Load();
  } catch (const ESettingsError& e) {
    o.LoadRaised = true;
    o.LoadMessage = e.Message();
    // The remaining fields keep their defaults, as there are no settings to ask.
    return o;
  }
  o.ClientLibrary = settings.ClientLibrary();
  // Load accepts a file without a usable password; the complaint comes from this call.
  try {
    o.Password = settings.Password();
  } catch (const ESettingsError& e) {
    o.PasswordRaised = true;
    o.PasswordMessage = e.Message();
  }
  return o;
}

// Strips spaces and tabs from both ends, so " a b " gives "a b". Text of blanks alone gives an
// empty view, which also keeps npos out of the arithmetic below.
std::string_view Trim(std::string_view s) {
  auto first = s.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// The same text with every non-blank byte of each password value changed.
std::string OtherPassword(std::string text) {
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    // The last line may lack its line end.
    if (end == std::string::npos) end = text.size();
    std::size_t eq = text.find('=', start);
    // Without an "=" eq is npos, the largest value, so the first test fails too. The key must
    // match exactly: "# password=a" has the key "# password" and is left alone.
    if (eq < end && Trim(std::string_view(text).substr(start, eq - start)) == "password") {
      for (std::size_t i = eq + 1; i < end; ++i) {
        char& c = text[i];
        // Each replaced byte differs from the old one, while length and blanks stay: "ab x"
        // becomes "xx y". An empty value thus stays empty and trimming removes the same bytes.
        if (c != ' ' && c != '\t' && c != '\r') c = c == 'x' ? 'y' : 'x';
      }
    }
    start = end + 1;
  }
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static ScratchConfig config;
  // The first byte picks the file's mode: private, or open to the group.
  if (size == 0) return 0;
  // An odd first byte gives 0640, which makes Password refuse a file that does hold a password.
  const mode_t mode = (data[0] & 1) ? 0640 : 0600;
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);

  const std::string path =
      config.Write("settings.conf", reinterpret_cast<const std::uint8_t*>(text.data()),
                   text.size(), mode);
  Outcome first = Read();
  if (first.LoadRaised) {
    FUZZ_CHECK(first.LoadMessage.find(path) != std::string::npos);
  } else {
    FUZZ_CHECK(!first.ClientLibrary.empty() && Trim(first.ClientLibrary) == first.ClientLibrary);
    // Exactly one must hold: an exception, or a password that is not empty.
    FUZZ_CHECK(first.PasswordRaised != !first.Password.empty());
    if (first.PasswordRaised) FUZZ_CHECK(first.PasswordMessage.find(path) != std::string::npos);
  }

  const std::string other = OtherPassword(text);
  // Equal when no password line has anything but blanks after its "=", which leaves nothing to
  // compare.
  if (other == text) return 0;
  config.Write("settings.conf", reinterpret_cast<const std::uint8_t*>(other.data()), other.size(),
               mode);
  Outcome second = Read();
  // Line numbers in the messages must agree too, since the replacement leaves the line ends in
  // place.
  FUZZ_CHECK(second.LoadRaised == first.LoadRaised && second.LoadMessage == first.LoadMessage);
  FUZZ_CHECK(second.ClientLibrary == first.ClientLibrary);
  FUZZ_CHECK(second.PasswordRaised == first.PasswordRaised &&
        second.PasswordMessage == first.PasswordMessage);
  // The passwords differ by design, so their lengths are compared.
  FUZZ_CHECK(second.Password.size() == first.Password.size());
  return 0;
}
