#pragma once
// Display of the system's single-byte texts (Windows code page 1250).

#include <QString>
#include <string>
#include <string_view>

QString FromCp1250(std::string_view bytes);
