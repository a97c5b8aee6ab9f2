#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <memory>

#include "OS/KeyboardLayout.hpp"
#include "Settings/ShortcutNaming.hpp"

class QQmlEngine;

namespace torvane {

// Where the recorders of one QML engine learn what the user's keyboard layout types on each
// physical key, which names the keys they record, and how the desktop writes a shortcut. The
// program hands in its layout provider and naming when it makes the window; until then (and in
// tests that give none) the US layout names the keys and shortcuts show their symbols.
class ShortcutKeyboard : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit ShortcutKeyboard(QObject* parent = nullptr);

    const os::KeyboardLayoutProvider& layouts() const { return layouts_ ? *layouts_ : defaultLayouts_; }
    // The provider must outlive the engine's views.
    void setLayouts(const os::KeyboardLayoutProvider* layouts) { layouts_ = layouts; }
    const ShortcutNaming& shortcutNaming() const { return shortcutNaming_; }
    void setShortcutNaming(ShortcutNaming naming) { shortcutNaming_ = naming; }

    // The engine's instance (made on first use).
    static ShortcutKeyboard* of(QQmlEngine& engine);

private:
    os::SelectedKeyboardLayoutProvider defaultLayouts_;
    const os::KeyboardLayoutProvider* layouts_ = nullptr;
    ShortcutNaming shortcutNaming_{};
};

}  // namespace torvane
