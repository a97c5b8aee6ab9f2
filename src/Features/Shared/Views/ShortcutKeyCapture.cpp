/*
 * Turns a Qt key into a key binding in two steps: keyName gives the name the settings' key table
 * uses, and the table gives the key code. captureShortcutKey decides between recorded, invalid and
 * cancelled, and ShortcutKeyCapture::capture hands that result to QML as a map.
 */
#include "Features/Shared/Views/ShortcutKeyCapture.hpp"

#include <string>

namespace torvane {

namespace {

// The key-table name of a Qt key, or nothing for keys the table does not name.
std::optional<std::string> keyName(int qtKey) {
    // Qt numbers its letter keys in alphabetical order, so the distance from Key_A picks the
    // letter: Key_C is 2 further on and gives "C".
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return std::string(1, static_cast<char>('A' + (qtKey - Qt::Key_A)));
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return std::string(1, static_cast<char>('0' + (qtKey - Qt::Key_0)));
    switch (qtKey) {
    case Qt::Key_Space: return "SPACE";
    case Qt::Key_Equal: return "=";
    case Qt::Key_Minus: return "-";
    case Qt::Key_BracketLeft: return "[";
    case Qt::Key_BracketRight: return "]";
    case Qt::Key_Apostrophe: return "'";
    case Qt::Key_Semicolon: return ":";
    case Qt::Key_Colon: return ":";
    case Qt::Key_Backslash: return "\\";
    case Qt::Key_Comma: return ",";
    case Qt::Key_Slash: return "/";
    case Qt::Key_Period: return ".";
    case Qt::Key_QuoteLeft: return "`";
    // Shifted digits end here as well: Key_Exclam has no name, so it is refused rather than read
    // as 1.
    default: return std::nullopt;
    }
}

}  // namespace

ShortcutKeyCaptureResult captureShortcutKey(int qtKey) {
    // Tested before the table, so Escape cancels whatever the table holds.
    if (qtKey == Qt::Key_Escape) return {ShortcutKeyCaptureResult::Outcome::cancelled};
    const auto name = keyName(qtKey);
    if (!name) return {};
    const auto& codes = KeyBinding::keyCodesByName();
    const auto code = codes.find(*name);
    // A name missing from the table and a code that cannot carry a shortcut both give the default
    // result, invalidKey.
    if (code == codes.end() || !KeyBinding::isSupportedKeyCode(code->second)) return {};
    return {ShortcutKeyCaptureResult::Outcome::recorded, KeyBinding{.keyCode = code->second, .key = *name}};
}

// The cancelled and invalidKey maps hold just "outcome"; callers must check it before reading the
// other entries.
QVariantMap ShortcutKeyCapture::capture(int qtKey) const {
    const auto result = captureShortcutKey(qtKey);
    switch (result.outcome) {
    case ShortcutKeyCaptureResult::Outcome::cancelled: return {{QStringLiteral("outcome"), QStringLiteral("cancelled")}};
    case ShortcutKeyCaptureResult::Outcome::invalidKey: return {{QStringLiteral("outcome"), QStringLiteral("invalidKey")}};
    case ShortcutKeyCaptureResult::Outcome::recorded: break;
    }
    // keyBinding can be read without a check, since captureShortcutKey fills it whenever the
    // outcome is recorded.
    return {{QStringLiteral("outcome"), QStringLiteral("recorded")},
            {QStringLiteral("keyCode"), static_cast<int>(result.keyBinding->keyCode)},
            {QStringLiteral("key"), QString::fromStdString(result.keyBinding->key)},
            {QStringLiteral("label"), QString::fromStdString(KeyBinding::keyDisplayName(result.keyBinding->key))}};
}

}  // namespace torvane
