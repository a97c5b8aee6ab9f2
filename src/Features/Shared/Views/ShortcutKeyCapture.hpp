#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

#include "Settings/KeyBinding.hpp"

namespace torvane {

// What one key press means to a shortcut recorder.
struct ShortcutKeyCaptureResult {
    enum class Outcome { recorded, invalidKey, cancelled };

    Outcome outcome = Outcome::invalidKey;
    // Set when recorded.
    std::optional<KeyBinding> keyBinding{};

    bool operator==(const ShortcutKeyCaptureResult&) const = default;
};

// Turns a Qt key press into the key binding a recorder stores: Escape cancels; a key of the
// settings' key table that can carry shortcuts is recorded with the table's key code; every other
// key is refused. The key is named by the key Qt reports, so a letter is the same key with or
// without Shift.
ShortcutKeyCaptureResult captureShortcutKey(int qtKey);

// The recorders' access to `captureShortcutKey`.
class ShortcutKeyCapture : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // {"outcome": "recorded", "invalidKey" or "cancelled", "keyCode": int, "key": name,
    // "label": the name as shown}.
    Q_INVOKABLE QVariantMap capture(int qtKey) const;
};

}  // namespace torvane
