#pragma once

#include <QKeyCombination>
#include <QSize>

#include <memory>

class QQuickView;

namespace torvane {

class AppWindowCoordinator;

// The settings window's scene: it makes the window when first asked and shows it again
// afterwards, so there is never a second one. The window is titled "Settings", 960 by 620 at
// first, and carries the identifier the window coordinator finds it by. Its pages come with the
// settings views; until then it shows an empty frame. Main thread.
class SettingsScene {
public:
    static constexpr const char* sceneIdentifier = "settings";
    static constexpr const char* windowTitle = "Settings";
    static constexpr QSize defaultSize{960, 620};
    // The application's Settings command's key (Ctrl+comma): the General page.
    static constexpr QKeyCombination settingsKey{Qt::ControlModifier, Qt::Key_Comma};

    // Tells the coordinator when the window is shown and closed; none in preview processes.
    explicit SettingsScene(AppWindowCoordinator* coordinator);
    ~SettingsScene();
    SettingsScene(const SettingsScene&) = delete;
    SettingsScene& operator=(const SettingsScene&) = delete;

    // Makes the window the first time, then shows it.
    void openWindow();
    // The window, once made.
    QQuickView* window() const { return window_.get(); }

private:
    AppWindowCoordinator* coordinator_;
    std::unique_ptr<QQuickView> window_;
};

}  // namespace torvane
