import QtQuick
import QtQuick.Layouts
import Torvane.Settings
import Torvane.Shared

// The page of the selected section.
Rectangle {
    id: detail

    required property string selection
    required property string selectionTitle
    required property LayoutSettingsModel layoutModel
    required property var appsModel
    required property var automationModel
    // The listed sections, for the placeholder pages' icons.
    required property var sections

    color: Theme.windowBackground

    function sectionEntry(section) {
        for (let i = 0; i < sections.length; ++i) {
            if (sections[i].section === section) return sections[i]
        }
        return { symbolKind: "system", symbolName: "" }
    }

    // The pages of the other views modules, by their addresses.
    readonly property var pagesByAddress: ({
        "apps": { address: "qrc:/qt/qml/Torvane/AppShortcuts/AppShortcutsSettingsView.qml", objectName: "appsPage" },
        "automation": { address: "qrc:/qt/qml/Torvane/CommandAPI/AutomationSettingsView.qml", objectName: "automationPage" }
    })
    readonly property var addressedPage: pagesByAddress[selection]

    Loader {
        anchors.fill: parent
        active: detail.addressedPage === undefined
        sourceComponent: detail.selection === "layout" ? layoutPage : placeholderPage
    }

    Loader {
        id: addressedLoader
        anchors.fill: parent
        active: detail.addressedPage !== undefined
        function load() {
            if (!detail.addressedPage) return
            setSource(detail.addressedPage.address, {
                "objectName": detail.addressedPage.objectName,
                "model": detail.selection === "apps" ? detail.appsModel : detail.automationModel
            })
        }
        Component.onCompleted: load()
        onActiveChanged: if (active) load()
        Connections {
            target: detail
            function onSelectionChanged() { addressedLoader.load() }
        }
    }

    Component {
        id: layoutPage
        LayoutSettingsView { objectName: "layoutPage"; model: detail.layoutModel }
    }
    Component {
        id: placeholderPage
        SettingsPlaceholderPage {
            objectName: "placeholderPage"
            title: detail.selectionTitle
            symbolKind: detail.sectionEntry(detail.selection).symbolKind
            symbolName: detail.sectionEntry(detail.selection).symbolName
        }
    }
}
