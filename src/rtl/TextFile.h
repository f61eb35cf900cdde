#pragma once
// Text-file output of the run-time library: create or replace, write, close.
// Every failure raises EInOutError with the operating system's error number.

#include <cstdio>
#include <string>
#include <string_view>

class TTextFile {
 public:
  TTextFile() = default;
  ~TTextFile();  // closes without reporting, for a failure path
  TTextFile(const TTextFile&) = delete;
  TTextFile& operator=(const TTextFile&) = delete;

  // Creates the file, or empties it when it exists; others may read it.
  void Rewrite(const std::string& fileName);
  // Writes the bytes into the buffer; a failing flush raises.
  void Write(std::string_view bytes);
  // CR LF, the line end of the platform's text files.
  void WriteLn(std::string_view bytes = {});
  // Writes out what is buffered and closes the file.
  void Close();

 private:
  void Flush();
  int fd_ = -1;
  std::string buffer_;
};

// The message for an operating-system error number of a file operation.
std::string InOutErrorMessage(int errorCode);
[[noreturn]] void RaiseInOutError(int errnoValue);
