pragma Singleton
import QtQuick

// What every view of the settings window reaches without being handed it: the window's model,
// which opens the user guide's pages. The root view sets it when it is made.
QtObject {
    property var window: null

    function openUserGuide(page) {
        if (window) window.openUserGuide(page)
    }
}
