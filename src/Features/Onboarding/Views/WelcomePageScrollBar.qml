import QtQuick
import QtQuick.Controls

// The scroll bar of a welcome page taller than its view, drawn in the style of the window's other
// controls; shown while the page overflows, off while it fits.
ScrollBar {
    required property Flickable flickable

    policy: flickable.contentHeight > flickable.height ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff
}
