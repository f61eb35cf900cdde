#include "Cp1250.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <stdexcept>

QString FromCp1250(std::string_view bytes) {
  QStringDecoder decoder("windows-1250");
  if (!decoder.isValid()) throw std::runtime_error("Qt has no decoder for windows-1250");
  return decoder(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

std::string ToCp1250(const QString& text) {
  QStringEncoder encoder("windows-1250");
  if (!encoder.isValid()) throw std::runtime_error("Qt has no encoder for windows-1250");
  QByteArray bytes = encoder(text);
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}
