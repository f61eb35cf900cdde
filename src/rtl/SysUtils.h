#pragma once
// Exceptions of the run-time library, and the helpers the program's code
// relies on. No Qt here: the data-access and alias layers use it too.

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

// The place where an exception was raised: the module's file name (no folder)
// and the offset of the raise from the start of that module's loaded image.
struct RaiseSite {
  std::string ModuleName;
  std::uintptr_t Offset = 0;
};

class Exception : public std::exception {
 public:
  // The constructor notes the address it was called from; derived classes'
  // constructors are always inlined, so that address lies at the raise.
  __attribute__((noinline)) explicit Exception(std::string message);
  ~Exception() override;

  const std::string& Message() const noexcept { return message_; }
  virtual const char* ClassName() const noexcept { return "Exception"; }
  const char* what() const noexcept override { return message_.c_str(); }
  RaiseSite Site() const;

 private:
  std::string message_;
  const void* raiseAddress_ = nullptr;
};

#define DECLARE_EXCEPTION(Name, Base)                                         \
  class Name : public Base {                                                   \
   public:                                                                     \
    __attribute__((always_inline)) explicit Name(std::string message)         \
        : Base(std::move(message)) {}                                          \
    const char* ClassName() const noexcept override { return #Name; }         \
  };

// The silent failure: the default handler drops it.
DECLARE_EXCEPTION(EAbort, Exception)
DECLARE_EXCEPTION(EStringListError, Exception)
DECLARE_EXCEPTION(EOutOfResources, Exception)
DECLARE_EXCEPTION(EConvertError, Exception)
DECLARE_EXCEPTION(EClassNotFound, Exception)
DECLARE_EXCEPTION(EInvalidOperation, Exception)
// The utility's own settings file.
DECLARE_EXCEPTION(ESettingsError, Exception)
DECLARE_EXCEPTION(EDatabaseError, Exception)
DECLARE_EXCEPTION(EDBEngineError, EDatabaseError)

class EInOutError : public Exception {
 public:
  __attribute__((always_inline)) EInOutError(std::string message, int errorCode)
      : Exception(std::move(message)), ErrorCode(errorCode) {}
  const char* ClassName() const noexcept override { return "EInOutError"; }
  int ErrorCode;
};

// printf-style formatting into a std::string.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The message of a failure as the application's default handler shows it: a
// "." is appended when the last byte sorts above ".".
std::string DefaultHandlerText(std::string_view message);

// The message as the run-time library's top-level display shows it: a "." is
// appended unless the text is empty or already ends in ".".
std::string TopLevelText(std::string_view message);

// The "Application Error" text for a failure that escaped the start-up.
std::string ApplicationErrorText(const Exception& e);

// The application title derived from the program's file path: the name after
// the last separator, cut before its first ".", all but the first character in
// lower case.
std::string TitleFromProgramPath(std::string_view path);

// Part of a text from a 1-based position with a greatest length; empty when
// the position lies beyond the end.
std::string Copy(std::string_view text, int index, int count);

// The full path of the running program's file.
std::string ProgramFilePath();
