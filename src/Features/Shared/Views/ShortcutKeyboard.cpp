#include "Features/Shared/Views/ShortcutKeyboard.hpp"

#include <QQmlEngine>

#include "OS/UsKeyboardLayout.hpp"

namespace torvane {

ShortcutKeyboard::ShortcutKeyboard(QObject* parent)
    : QObject(parent), defaultLayouts_(std::make_shared<os::UsKeyboardLayout>()) {}

ShortcutKeyboard* ShortcutKeyboard::of(QQmlEngine& engine) {
    return engine.singletonInstance<ShortcutKeyboard*>(qmlTypeId("Torvane.Shared", 1, 0, "ShortcutKeyboard"));
}

}  // namespace torvane
