#pragma once

#include <QtCore/QString>

#include <string_view>

namespace torvane {

// The views' one way from the model's UTF-8 text to Qt's.
inline QString qText(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace torvane
