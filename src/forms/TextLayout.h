#pragma once
// How the message boxes lay out the program's texts.

#include <QFontMetrics>
#include <QSize>
#include <QString>
#include <QStringList>
#include <optional>
#include <string>
#include <string_view>

// CR LF, LF CR, a lone CR and a lone LF each become one LF.
std::string BreakLines(std::string_view text);
// The size a text takes wrapped at the given width, or nothing when it is
// taller than the given height.
std::optional<QSize> WrappedTextSize(const QString& text, const QFontMetrics& metrics, int maxWidth, int maxHeight);
// "description|pattern|..." as Qt's name filters "description (pattern)".
QStringList NameFilters(const QString& filter);
