/*
 * Prepares text for the modal windows: makes line ends uniform, measures wrapped text against a
 * limit, and splits a dialog's filter for Qt.
 */
#include "TextLayout.h"

std::string BreakLines(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r' || c == '\n') {
      char pair = c == '\r' ? '\n' : '\r';
      // A mixed pair is one break in either order, while two equal characters are two.
      if (i + 1 < text.size() && text[i + 1] == pair) ++i;
      out += '\n';
    } else {
      out += c;
    }
  }
  return out;
}

std::optional<QSize> WrappedTextSize(const QString& text, const QFontMetrics& metrics, int maxWidth, int maxHeight) {
  // Cheap test first: a long report is never measured as a whole.
  qsizetype lines = text.count('\n') + 1;
  if (lines * metrics.lineSpacing() > maxHeight) return std::nullopt;
  QRect needed = metrics.boundingRect(QRect(0, 0, maxWidth, 1 << 28), Qt::TextWordWrap, text);
  // Wrapping can add lines, so the height is tested again.
  if (needed.height() > maxHeight) return std::nullopt;
  return needed.size();
}

QStringList NameFilters(const QString& filter) {
  QStringList parts = filter.split('|');
  QStringList filters;
  // "Text|*.txt|All|*.*" gives "Text (*.txt)" and "All (*.*)".
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) filters << parts[i] + " (" + parts[i + 1] + ")";
  if (filters.isEmpty() && !filter.isEmpty()) filters << filter;
  return filters;
}
