#pragma once

#include <QString>
#include <string>
#include <string_view>

// The one crossing between core's UTF-8 strings and the windows' QStrings.
namespace quillon {

inline QString toQString(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

inline std::string toUtf8String(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    return std::string(utf8.constData(), static_cast<std::size_t>(utf8.size()));
}

} // namespace quillon
