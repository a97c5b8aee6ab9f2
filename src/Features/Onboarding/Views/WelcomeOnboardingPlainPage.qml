import QtQuick
import QtQuick.Controls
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
        ScrollBar.vertical: ScrollBar { policy: scroller.contentHeight > scroller.height ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff }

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
