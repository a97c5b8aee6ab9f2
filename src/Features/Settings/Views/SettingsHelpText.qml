import QtQuick
import Torvane.Settings
import Torvane.Shared

// A line of secondary help text that wraps as the layout allows.
Text {
    wrapMode: Text.Wrap
    font.pixelSize: 13
    color: Theme.secondaryText
}
