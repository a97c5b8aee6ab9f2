import QtQuick
import Torvane.Settings
import Torvane.Shared

// The pager: the current page in a vertical scroll view, replaced with a slide and a fade in the
// direction of the latest page change (a fade alone, without motion, when motion is reduced). The
// new page takes the focus once it is laid out, unless the user has already moved on. The first
// page is made alone, without the page stack (WelcomePageStack), whose template brings in the
// controls' modules: the stack is made at the first page change, takes the first page in to slide
// it out, and the first page is destroyed once it is out.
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
    // The page shown: the stack's current page, or the first page before the stack is made.
    function currentPage() {
        return stackLoader.item !== null ? stackLoader.item.currentItem : firstPage
    }
    function focusPage(name) {
        Qt.callLater(() => {
            const page = pager.currentPage()
            if (pager.model.page === name && page) page.forceActiveFocus()
        })
    }
    // Replaces the page shown, making the stack (and passing it the first page) at the first change.
    function showPage(name) {
        if (stackLoader.item === null) {
            stackLoader.setSource(Qt.resolvedUrl("WelcomePageStack.qml"), { pager: pager })
            stackLoader.item.adopt(firstPage)
        }
        stackLoader.item.show(pageComponent(name), pageProperties())
    }

    // The page shown; set only when it is replaced, and empty until the pager is complete, which
    // shows the first page at once. The welcome's model may change before then (the window begins it as it completes): that
    // first page is made by the pager's completion alone, not once for the change and again for
    // the completion.
    property string shownPage
    // The first page, until it is slid out after the first change.
    property Item firstPage: null

    Component.onCompleted: {
        shownPage = model.page
        const page = pageComponent(model.page)
        const component = typeof page.createObject === "function" ? page : Qt.createComponent(page)
        const properties = pageProperties()
        // Sized by its binding, not by the stack, which it keeps when the stack takes it in.
        properties.width = Qt.binding(() => firstPageArea.width)
        properties.height = Qt.binding(() => firstPageArea.height)
        firstPage = component.createObject(firstPageArea, properties)
        focusPage(model.page)
    }
    Connections {
        target: pager.model
        function onChanged() {
            if (pager.shownPage === "" || pager.model.page === pager.shownPage) return
            pager.shownPage = pager.model.page
            pager.showPage(pager.shownPage)
            pager.focusPage(pager.shownPage)
        }
    }
    // The stack gives a page it did not make back to where it was, hidden, once it is out: the
    // first page is destroyed then (after the stack is done with it).
    Connections {
        target: pager.firstPage
        function onParentChanged() {
            if (pager.firstPage.parent === firstPageArea) Qt.callLater(pager.dropFirstPage)
        }
    }
    function dropFirstPage() {
        if (firstPage === null || firstPage.parent !== firstPageArea) return
        firstPage.destroy()
        firstPage = null
    }

    // Where the first page is made, and where the stack leaves it once out.
    Item {
        id: firstPageArea
        anchors.fill: parent
        clip: true
    }
    Loader {
        id: stackLoader
        anchors.fill: parent
    }

    Component {
        id: plainPage
        WelcomeOnboardingPlainPage {
            // Taken for the pages with views of their own.
            property var model
        }
    }
}
