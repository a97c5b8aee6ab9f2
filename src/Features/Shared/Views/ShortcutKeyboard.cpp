#include "Features/Shared/Views/ShortcutKeyboard.hpp"

#include <QQmlComponent>
#include <QQmlEngine>

#include "OS/UsKeyboardLayout.hpp"

namespace torvane {

ShortcutKeyboard::ShortcutKeyboard(QObject* parent)
    : QObject(parent), defaultLayouts_(std::make_shared<os::UsKeyboardLayout>()) {}

ShortcutKeyboard* ShortcutKeyboard::of(QQmlEngine& engine) {
    int type = qmlTypeId("Torvane.Shared", 1, 0, "ShortcutKeyboard");
    if (type < 0) {
        // The module registers its types when it is first imported, which may not have happened
        // before the window's first file loads; without this the program's services would be lost.
        QQmlComponent importer(&engine);
        importer.setData("import QtQml\nimport Torvane.Shared\nQtObject {}", QUrl());
        type = qmlTypeId("Torvane.Shared", 1, 0, "ShortcutKeyboard");
    }
    return type < 0 ? nullptr : engine.singletonInstance<ShortcutKeyboard*>(type);
}

}  // namespace torvane
