/*
 * Holds the base exception with its raise site, and helpers for formatting, error texts, titles
 * and paths. The exception's constructor stores only an address; Site turns it into a module name
 * and offset on request, as ApplicationErrorText does.
 */
#include "SysUtils.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <vector>

Exception::Exception(std::string message)
    : message_(std::move(message)), raiseAddress_(__builtin_return_address(0)) {}

Exception::~Exception() = default;

// When dladdr does not know the address, the result keeps an empty name and offset 0.
RaiseSite Exception::Site() const {
  RaiseSite site;
  Dl_info info{};
  if (raiseAddress_ != nullptr && dladdr(raiseAddress_, &info) != 0) {
    std::string_view file = info.dli_fname != nullptr ? info.dli_fname : "";
    // The main program is reported by dladdr under the name it was started by.
    if (info.dli_fbase != nullptr)
      site.Offset = reinterpret_cast<std::uintptr_t>(raiseAddress_) -
                    reinterpret_cast<std::uintptr_t>(info.dli_fbase);
    if (file.empty()) file = ProgramFilePath();
    auto slash = file.find_last_of('/');
    site.ModuleName = std::string(slash == std::string_view::npos ? file : file.substr(slash + 1));
  }
  return site;
}

std::string Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list copy;
  // The measuring pass uses up its argument list, so it gets a copy and args stays fresh for the
  // second pass.
  va_copy(copy, args);
  int size = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string out;
  if (size > 0) {
    // One byte more than the text, for the terminating zero that vsnprintf writes; the second
    // resize cuts it off.
    out.resize(static_cast<std::size_t>(size) + 1);
    std::vsnprintf(out.data(), out.size(), format, args);
    out.resize(static_cast<std::size_t>(size));
  }
  va_end(args);
  return out;
}

std::string DefaultHandlerText(std::string_view message) {
  std::string text(message);
  // The unsigned comparison makes bytes above 127, such as accented letters, count as higher than
  // ".". "Failed" gains a dot, while "Failed!" does not, as "!" is 33 and "." is 46.
  if (!text.empty() && static_cast<unsigned char>(text.back()) > static_cast<unsigned char>('.'))
    text += '.';
  return text;
}

std::string TopLevelText(std::string_view message) {
  std::string text(message);
  if (!text.empty() && text.back() != '.') text += '.';
  return text;
}

std::string ApplicationErrorText(const Exception& e) {
  RaiseSite site = e.Site();
  return Format("Exception %s in module %s at %08lX.", e.ClassName(), site.ModuleName.c_str(),
                static_cast<unsigned long>(site.Offset)) +
         "\r\n" + TopLevelText(e.Message()) + "\r\n";
}

// For example, "/opt/MyTool.v2.exe" is cut to "MyTool" and becomes "Mytool". A name without a dot
// is kept whole.
std::string TitleFromProgramPath(std::string_view path) {
  auto sep = path.find_last_of("/\\");
  std::string_view name = sep == std::string_view::npos ? path : path.substr(sep + 1);
  name = name.substr(0, name.find('.'));
  std::string title(name);
  for (std::size_t i = 1; i < title.size(); ++i)
    title[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(title[i])));
  return title;
}

std::string Copy(std::string_view text, int index, int count) {
  // Raising the index does not shorten the count: index -1 with count 2 on "abc" gives "ab".
  if (index < 1) index = 1;
  if (count <= 0 || static_cast<std::size_t>(index) > text.size()) return {};
  return std::string(text.substr(static_cast<std::size_t>(index - 1), static_cast<std::size_t>(count)));
}

std::string ProgramFilePath() {
  std::vector<char> buffer(4096);
  // readlink adds no terminating zero, so the text is built from the returned length. A failure
  // gives an empty path.
  ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  if (n <= 0) return {};
  return std::string(buffer.data(), static_cast<std::size_t>(n));
}
