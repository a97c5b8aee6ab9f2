import QtQuick
import Torvane.Settings
import Torvane.Shared

// The rounded panel behind an onboarding card or tile: a translucent material with the tint (if
// any) over it, or, when the desktop reduces transparency, an opaque control background whatever
// the tint.
Rectangle {
    id: surface

    // A WelcomeOnboardingModel: whether transparency is reduced and the tint's strength. A view
    // drawn without the welcome (a practice page alone) leaves it out and draws translucent.
    property var model: null
    readonly property bool reducesTransparency: !!model && model.appearance.reducesTransparency
    property color tint: "transparent"
    property bool hasTint: false
    property real cornerRadius: CornerRadius.extraExtraLarge

    radius: cornerRadius
    color: reducesTransparency
           ? Theme.controlBackground
           : Qt.rgba(Theme.groupBackground.r, Theme.groupBackground.g, Theme.groupBackground.b, 0.72)

    Rectangle {
        anchors.fill: parent
        radius: parent.radius
        visible: surface.hasTint && !!surface.model && !surface.reducesTransparency
        color: Qt.rgba(surface.tint.r, surface.tint.g, surface.tint.b, visible ? surface.model.appearance.surfaceTintOpacity(surface.hasTint) : 0)
    }
}
