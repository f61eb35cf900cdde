#pragma once
// How the message boxes lay out the program's texts.

#include <QFontMetrics>
#include <QString>
#include <QStringList>
#include <string>
#include <string_view>

// CR LF, LF CR, a lone CR and a lone LF each become one LF.
std::string BreakLines(std::string_view text);
// Whether a text fits a wrapped label of the given width and height.
bool TextFitsLabel(const QString& text, const QFontMetrics& metrics, int maxWidth, int maxHeight);
// "description|pattern|..." as Qt's name filters "description (pattern)".
QStringList NameFilters(const QString& filter);
