#pragma once
// Finding and reading the utility's configuration files. Header-only, so the
// settings library shares the folder rule and the line handling without
// linking the alias layer.

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace configfile {

// ${XDG_CONFIG_HOME:-$HOME/.config}/kamoadmin-update. A relative
// XDG_CONFIG_HOME is ignored, as the XDG rules ask.
inline std::string ConfigFolder() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg != nullptr && xdg[0] == '/') return std::string(xdg) + "/kamoadmin-update";
  std::string home;
  if (const char* h = std::getenv("HOME"); h != nullptr && h[0] != '\0') {
    home = h;
  } else if (const passwd* pw = getpwuid(getuid()); pw != nullptr && pw->pw_dir != nullptr) {
    home = pw->pw_dir;
  }
  return home + "/.config/kamoadmin-update";
}

struct FileText {
  int Error = 0;     // errno of the failed open or read; 0 when read
  mode_t Mode = 0;   // of the opened file itself, not of a name looked up again
  std::string Text;
};

inline FileText ReadFileText(const std::string& path) {
  FileText result;
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    result.Error = errno;
    return result;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    result.Error = errno;
    ::close(fd);
    return result;
  }
  result.Mode = st.st_mode;
  char chunk[4096];
  for (;;) {
    ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n > 0) {
      result.Text.append(chunk, static_cast<std::size_t>(n));
    } else if (n == 0) {
      break;
    } else if (errno != EINTR) {
      result.Error = errno;  // e.g. EISDIR when the name is a folder
      result.Text.clear();
      break;
    }
  }
  ::close(fd);
  return result;
}

inline std::string_view TrimBlanks(std::string_view s) {
  auto first = s.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  auto last = s.find_last_not_of(" \t");
  return s.substr(first, last - first + 1);
}

// The file's lines, each with a trailing CR removed (files edited on Windows).
inline std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
  }
  return lines;
}

// Blank lines and lines whose first non-blank character is '#' or ';'.
inline bool IsSkipped(std::string_view trimmed) {
  return trimmed.empty() || trimmed.front() == '#' || trimmed.front() == ';';
}

}  // namespace configfile
