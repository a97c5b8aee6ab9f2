import QtQuick
import Torvane.Settings
import Torvane.Shared

// The frame the Layout page's previews share: a quiet rounded panel, 176 by 88 points, hidden
// from accessibility.
Rectangle {
    implicitWidth: 176
    implicitHeight: 88
    radius: CornerRadius.small
    color: Theme.quaternaryFill
    border.width: 1
    border.color: Qt.rgba(Theme.primaryText.r, Theme.primaryText.g, Theme.primaryText.b, 0.2)
    clip: true
    Accessible.ignored: true
}
