pragma Singleton
import QtQuick

// The onboarding's type scale, one token per role, so every page sets its title, subtitle and card
// texts alike: the desktop's text styles as the settings window sizes them (large title, title 2
// and 3, body, callout), at the weight each role asks for.
QtObject {
    // Page titles (large title, bold).
    readonly property font title: Qt.font({ pixelSize: 28, weight: Font.Bold })
    // Page subtitles (title 3, medium).
    readonly property font subtitle: Qt.font({ pixelSize: 17, weight: Font.Medium })
    // Practice card titles (title 2, semibold).
    readonly property font cardTitle: Qt.font({ pixelSize: 22, weight: Font.DemiBold })
    // Practice card texts (body).
    readonly property font cardBody: Qt.font({ pixelSize: 14, weight: Font.Normal })
    // The first-shortcut page's texts (callout).
    readonly property font detail: Qt.font({ pixelSize: 13, weight: Font.Normal })
    // The Quick Layout practice's input boxes, the app picker's label (body, semibold).
    readonly property font emphasizedBody: Qt.font({ pixelSize: 14, weight: Font.DemiBold })
    // The practice progress tiles (callout).
    readonly property font caption: Qt.font({ pixelSize: 13, weight: Font.Normal })
    // The practice listening indicator (title 3, semibold).
    readonly property font listeningTitle: Qt.font({ pixelSize: 17, weight: Font.DemiBold })
}
