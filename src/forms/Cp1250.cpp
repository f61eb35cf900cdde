/*
 * Decodes code page 1250 bytes with Qt's own decoder and raises runtime_error if Qt offers none.
 */
#include "Cp1250.h"

#include <QStringDecoder>
#include <stdexcept>

QString FromCp1250(std::string_view bytes) {
  QStringDecoder decoder("windows-1250");
  if (!decoder.isValid()) throw std::runtime_error("Qt has no decoder for windows-1250");
  return decoder(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
}
