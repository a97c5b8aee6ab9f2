import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Torvane.Settings
import Torvane.Shared

// The sidebar column: the active profile, the pages, and a footer pinned to the bottom with the
// health center's issues or the share prompt. It presents profile management while the router
// asks for it.
Rectangle {
    id: sidebar

    required property SettingsSidebarModel model
    // The profile management sheet's `ProfileManagementModel`; no sheet without one.
    property var profilesModel: null

    color: Theme.sidebarBackground
    implicitWidth: 200

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Item { Layout.preferredHeight: Spacing.small }

        SettingsSidebarProfileHeader {
            objectName: "profileHeader"
            name: sidebar.model.profileName
            icon: sidebar.model.profileIcon
            profiles: sidebar.model.profiles
            onManageRequested: sidebar.model.manageProfiles()
            onProfileChosen: (profileID) => sidebar.model.switchProfile(profileID)
        }

        Item { Layout.preferredHeight: Spacing.small }

        ListView {
            id: list
            objectName: "sidebarList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            spacing: Spacing.micro
            model: sidebar.model.sections
            // The selected page's row is the list's current one: the keyboard focus and what a
            // screen reader reads as the focused row are the page shown.
            currentIndex: selectedIndex()
            function selectedIndex() {
                const sections = sidebar.model.sections
                for (let i = 0; i < sections.length; ++i) {
                    if (sections[i].section === sidebar.model.selection) return i
                }
                return -1
            }
            boundsBehavior: Flickable.StopAtBounds
            delegate: SettingsSidebarRow {
                required property var modelData
                objectName: "sidebarRow_" + modelData.section
                width: ListView.view.width
                section: modelData.section
                title: modelData.title
                symbolKind: modelData.symbolKind
                symbolName: modelData.symbolName
                tint: modelData.tint
                isSelected: sidebar.model.selection === modelData.section
                showsFocus: isSelected && ListView.view.activeFocus
                onClicked: sidebar.model.select(modelData.section)
            }
            // The keyboard: Tab reaches the list on the page in force, the arrow keys choose
            // the page above or below.
            activeFocusOnTab: true
            Keys.onUpPressed: selectNeighbour(-1)
            Keys.onDownPressed: selectNeighbour(1)
            function selectNeighbour(step) {
                const sections = sidebar.model.sections
                const index = selectedIndex()
                const next = Math.max(0, Math.min(sections.length - 1, index + step))
                if (next !== index && sections.length > 0) {
                    sidebar.model.select(sections[next].section)
                    list.positionViewAtIndex(next, ListView.Contain)
                }
            }
            Accessible.role: Accessible.List
            Accessible.name: qsTr("Settings")
        }

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: Theme.separator
        }

        Item {
            Layout.fillWidth: true
            implicitHeight: footer.implicitHeight + 2 * Spacing.large

            Loader {
                id: footer
                objectName: sidebar.model.showsIssueBar ? "issueBar" : "sharePrompt"
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                anchors.margins: Spacing.large
                sourceComponent: sidebar.model.showsIssueBar ? issueBar : sharePrompt
            }
        }
    }

    Component {
        id: sharePrompt
        SettingsSidebarSharePrompt { model: sidebar.model }
    }
    Component {
        id: issueBar
        SettingsIssueBar { model: sidebar.model }
    }

    Loader {
        active: sidebar.profilesModel !== null
        sourceComponent: Item {
            ProfileManagementSheet {
                model: sidebar.profilesModel
                shown: sidebar.model.isManagingProfiles
                onDismissed: sidebar.model.isManagingProfiles = false
            }
        }
    }
}
