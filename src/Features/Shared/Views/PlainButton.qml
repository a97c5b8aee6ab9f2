import QtQuick

// A push button made of plain items, for views that must not bring in the controls' modules (the
// welcome's first page, the first thing a first start shows, where registering the controls'
// types cost more than drawing the page): like a control's button it takes the keyboard focus by
// Tab and by a click, is pressed by Space (and by Return and Enter), and names itself to assistive
// technologies as a button. Its look is its children, which read `hovered` and `down`.
Item {
    id: button

    property string text
    readonly property bool hovered: pointer.containsMouse
    readonly property bool down: pointer.pressed || spaceDown
    // Space is held on the button: it clicks when let go, as a control's button does.
    property bool spaceDown: false

    signal clicked()

    activeFocusOnTab: true
    onActiveFocusChanged: if (!activeFocus) spaceDown = false
    onEnabledChanged: if (!enabled) spaceDown = false

    Keys.onPressed: event => {
        if (event.key !== Qt.Key_Space) return
        if (!event.isAutoRepeat) spaceDown = true
        event.accepted = true
    }
    Keys.onReleased: event => {
        if (event.key !== Qt.Key_Space || event.isAutoRepeat) return
        event.accepted = true
        if (!spaceDown) return
        spaceDown = false
        clicked()
    }
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.focusable: true
    Accessible.onPressAction: if (enabled) clicked()

    MouseArea {
        id: pointer
        anchors.fill: parent
        hoverEnabled: true
        onPressed: button.forceActiveFocus(Qt.MouseFocusReason)
        onClicked: button.clicked()
    }
}
