#pragma once
// The system's single-byte code page, Windows Central European (1250).

#include <string>
#include <string_view>

// Converts UTF-8 text (the source files' encoding) into code page 1250;
// characters the code page lacks become "?".
std::string Cp1250FromUtf8(std::string_view utf8);
