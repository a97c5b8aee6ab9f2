import QtQuick
import QtQuick.Templates as T

// The welcome's page stack, made at the first page change (WelcomeOnboardingPages): it replaces the
// current page with a slide and a fade in the direction of the latest change (a fade alone, without
// motion, when motion is reduced). Its template brings in the controls' modules, which the first
// page, shown alone until then, does without.
T.StackView {
    id: stack

    // The pager (WelcomeOnboardingPages): the model's offsets and the durations of a change.
    required property Item pager

    clip: true

    // Takes in the page shown before the stack existed, at once, as its current page.
    function adopt(page) {
        replace(null, page, {}, T.StackView.Immediate)
    }
    // Replaces the current page with a new one, made from the component or address.
    function show(page, properties) {
        replace(page, properties)
    }

    replaceEnter: Transition {
        ParallelAnimation {
            NumberAnimation { property: "x"; from: stack.pager.model.appearance.incomingOffset; to: 0; duration: stack.pager.moveDuration; easing.type: Easing.OutCubic }
            NumberAnimation { property: "opacity"; from: 0; to: 1; duration: stack.pager.fadeDuration; easing.type: Easing.OutCubic }
        }
    }
    replaceExit: Transition {
        // The leaving page takes no more focus while it fades: Tab goes to the new page only.
        PropertyAction { property: "enabled"; value: false }
        ParallelAnimation {
            NumberAnimation { property: "x"; from: 0; to: stack.pager.model.appearance.outgoingOffset; duration: stack.pager.moveDuration; easing.type: Easing.OutCubic }
            NumberAnimation { property: "opacity"; from: 1; to: 0; duration: stack.pager.fadeDuration; easing.type: Easing.OutCubic }
        }
    }
}
