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
    // The listed sections, for the placeholder pages' icons.
    required property var sections

    color: Theme.windowBackground

    function sectionEntry(section) {
        for (let i = 0; i < sections.length; ++i) {
            if (sections[i].section === section) return sections[i]
        }
        return { symbolKind: "system", symbolName: "" }
    }

    Loader {
        anchors.fill: parent
        sourceComponent: detail.selection === "layout" ? layoutPage : placeholderPage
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
