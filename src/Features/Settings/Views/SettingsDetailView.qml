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
    property var feedbackModel: null
    // The General, Shortcuts, Permissions and Advanced pages' models (a SettingsPagesModel).
    property var pagesModel: null
    // The Shortcut Replay page's model; without it the section shows its placeholder.
    property var shortcutReplayModel: null
    // The Regression page's model (development variants); without it the section shows its placeholder.
    property var regressionModel: null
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
        "automation": { address: "qrc:/qt/qml/Torvane/CommandAPI/AutomationSettingsView.qml", objectName: "automationPage" },
        "feedback": { address: "qrc:/qt/qml/Torvane/Feedback/FeedbackSettingsView.qml", objectName: "feedbackPage" },
        "shortcutReplay": { address: "qrc:/qt/qml/Torvane/ShortcutReplay/ShortcutReplaySettingsView.qml", objectName: "shortcutReplayPage" },
        "regression": { address: "qrc:/qt/qml/Torvane/Regression/RegressionSettingsView.qml", objectName: "regressionPage" }
    })
    // A page whose model the window was not given shows its placeholder.
    readonly property var addressedModels: ({
        "apps": appsModel, "automation": automationModel, "feedback": feedbackModel, "shortcutReplay": shortcutReplayModel,
        "regression": regressionModel
    })
    readonly property var addressedPage: pagesByAddress[selection] !== undefined && addressedModels[selection] === null
                                         ? undefined : pagesByAddress[selection]

    Loader {
        anchors.fill: parent
        active: detail.addressedPage === undefined
        sourceComponent: detail.selection === "layout" ? layoutPage
                       : detail.pagesModel !== null && detail.everydayPages[detail.selection] !== undefined
                         ? detail.everydayPages[detail.selection] : placeholderPage
    }

    readonly property var everydayPages: ({
        "general": generalPage, "shortcuts": shortcutsPage, "permissions": permissionsPage, "advanced": advancedPage
    })
    Component {
        id: generalPage
        GeneralSettingsView { objectName: "generalPage"; model: detail.pagesModel.general }
    }
    Component {
        id: shortcutsPage
        ShortcutsSettingsView { objectName: "shortcutsPage"; model: detail.pagesModel.shortcuts }
    }
    Component {
        id: permissionsPage
        PermissionsSettingsView { objectName: "permissionsPage"; model: detail.pagesModel }
    }
    Component {
        id: advancedPage
        AdvancedSettingsView { objectName: "advancedPage"; model: detail.pagesModel.advanced; diagnosticLogs: detail.pagesModel.diagnosticLogs }
    }

    Loader {
        id: addressedLoader
        anchors.fill: parent
        active: detail.addressedPage !== undefined
        function load() {
            if (!detail.addressedPage) return
            setSource(detail.addressedPage.address, {
                "objectName": detail.addressedPage.objectName,
                "model": detail.addressedModels[detail.selection]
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
