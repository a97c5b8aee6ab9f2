import QtQuick
import QtQuick.Layouts
import Torvane.Settings
import Torvane.Shared

// One page of the pager: its content centred in at least the visible height, scrolling when it is
// taller. The page is one container for assistive technologies, named after the page. Pages whose
// content is not built show their name alone.
FocusScope {
    id: page

    property string pageName
    property string title
    default property alias content: body.data

    objectName: "welcomePage_" + pageName
    activeFocusOnTab: false
    Accessible.role: Accessible.Pane
    Accessible.name: title

    Flickable {
        id: scroller
        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(height, body.implicitHeight + 2 * 40)
        boundsBehavior: contentHeight > height ? Flickable.DragAndOvershootBounds : Flickable.StopAtBounds
        clip: true
        // The style's scroll bar brings the controls' modules with it, which a page that fits does
        // not need: it is made when the page first grows taller than the view, so the first start,
        // whose first page fits, loads none of them. It stays for the page's life once made, and
        // follows the view itself (WelcomePageScrollBar), so nothing here names the controls.
        // A view not laid out yet (no height) overflows only in passing; the check waits for the
        // sizes of the change to settle.
        readonly property bool overflows: height > 0 && contentHeight > height
        property Item verticalBar: null
        function makeVerticalBar() {
            if (!overflows || verticalBar !== null) return
            verticalBar = Qt.createComponent("WelcomePageScrollBar.qml").createObject(scroller, { flickable: scroller })
        }
        onOverflowsChanged: if (overflows) Qt.callLater(makeVerticalBar)
        Component.onCompleted: Qt.callLater(makeVerticalBar)

        ColumnLayout {
            id: body
            anchors.centerIn: parent
            width: Math.min(scroller.width - 2 * 48, 860)
            spacing: 16

            // Made only on a page without content of its own: a hidden text is still laid out, and
            // its size is a font of its own to load at the first start, where the intro shows.
            Loader {
                active: body.children.length === 1
                visible: active
                Layout.fillWidth: true
                sourceComponent: Text {
                    objectName: "welcomePageTitle"
                    text: page.title
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    font: WelcomeOnboardingFont.title
                    color: Theme.primaryText
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
            }
        }
    }
}
