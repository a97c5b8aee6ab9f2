import QtQuick
import QtQuick.Templates as T
import Torvane.Settings
import Torvane.Shared

// The pager: the current page in a vertical scroll view, replaced with a slide and a fade in the
// direction of the latest page change (a fade alone, without motion, when motion is reduced). The
// new page takes the focus once it is laid out, unless the user has already moved on.
Item {
    id: pager

    // A WelcomeOnboardingModel.
    required property var model
    // The General page's model, for the Hyper page's key controls.
    property var hyperKeyControls: null

    // The slide, still with reduced motion; the fade, which stays.
    readonly property int moveDuration: model.appearance.pageChangeAnimates ? model.appearance.pageFadeDuration : 0
    readonly property int fadeDuration: model.appearance.pageFadeDuration

    function pageProperties() {
        const properties = { pageName: model.page, title: model.header.pageTitle, model: pager.model }
        if (model.page === "hyperSetup") properties.hyperKeyControls = pager.hyperKeyControls
        return properties
    }
    // The page's own view, or the plain page with its name where it has none yet. The pages' views
    // are reached by address, so each is loaded when the welcome first reaches it, not all with
    // the first page.
    function pageComponent(name) {
        if (name === "firstShortcut" && model.shortcutPractice) return Qt.resolvedUrl("WelcomeFirstShortcutPracticePage.qml")
        if (name === "windows") return Qt.resolvedUrl("WelcomeWindowFeaturesPage.qml")
        if (name === "ready") return Qt.resolvedUrl("WelcomeReadyPage.qml")
        if (name === "intro") return Qt.resolvedUrl("WelcomeIntroPage.qml")
        return name === "hyperSetup" ? Qt.resolvedUrl("WelcomeHyperSetupPage.qml") : plainPage
    }
    function focusPage(name) {
        Qt.callLater(() => {
            if (pager.model.page === name && stack.currentItem) stack.currentItem.forceActiveFocus()
        })
    }

    // The page the stack shows; set only when it replaces its page, and empty until the pager is
    // complete, which shows the first page at once. The welcome's model may change before then (the
    // window begins it as it completes): that first page is made by the pager's completion alone,
    // not once for the change and again for the completion.
    property string shownPage

    Component.onCompleted: {
        shownPage = model.page
        stack.replace(null, pageComponent(model.page), pageProperties(), T.StackView.Immediate)
        focusPage(model.page)
    }
    Connections {
        target: pager.model
        function onChanged() {
            if (pager.shownPage === "" || pager.model.page === pager.shownPage) return
            pager.shownPage = pager.model.page
            stack.replace(pager.pageComponent(pager.shownPage), pager.pageProperties())
            pager.focusPage(pager.shownPage)
        }
    }

    T.StackView {
        id: stack
        anchors.fill: parent
        clip: true

        replaceEnter: Transition {
            ParallelAnimation {
                NumberAnimation { property: "x"; from: pager.model.appearance.incomingOffset; to: 0; duration: pager.moveDuration; easing.type: Easing.OutCubic }
                NumberAnimation { property: "opacity"; from: 0; to: 1; duration: pager.fadeDuration; easing.type: Easing.OutCubic }
            }
        }
        replaceExit: Transition {
            // The leaving page takes no more focus while it fades: Tab goes to the new page only.
            PropertyAction { property: "enabled"; value: false }
            ParallelAnimation {
                NumberAnimation { property: "x"; from: 0; to: pager.model.appearance.outgoingOffset; duration: pager.moveDuration; easing.type: Easing.OutCubic }
                NumberAnimation { property: "opacity"; from: 1; to: 0; duration: pager.fadeDuration; easing.type: Easing.OutCubic }
            }
        }
    }

    Component {
        id: plainPage
        WelcomeOnboardingPlainPage {
            // Taken for the pages with views of their own.
            property var model
        }
    }
}
