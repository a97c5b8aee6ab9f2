import QtQuick
import Torvane.AppShortcuts
import Torvane.Shared

// The recorder of one app's shortcut: the shared recorder with the app's texts, the profile's
// shared Hyper modifiers and the two layers. An app without a bundle identifier cannot be given a
// new shortcut (`canRecord` false), yet an existing one can always be removed.
ShortcutRecorderButton {
    property string helpText

    standaloneModifierPrefix: ""
    canReset: true
    toolTipText: helpText
}
