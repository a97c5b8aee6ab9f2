#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Features/Settings/SettingsRouter.hpp"
#include "Features/Settings/SettingsSection.hpp"
#include "Foundation/Subscription.hpp"
#include "Settings/AppVariant.hpp"

namespace torvane {

class SettingsStore;

// The settings window's root: the welcome onboarding until onboarding is completed, then the
// sidebar beside the selected page. It keeps the router's selection on a page the sidebar lists
// and reports each newly shown page once. Main thread.
class SettingsWindowModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the settings scene.")
    Q_PROPERTY(bool onboardingCompleted READ onboardingCompleted NOTIFY stateChanged)
    Q_PROPERTY(QString windowTitle READ windowTitle NOTIFY stateChanged)
    Q_PROPERTY(int minimumWidth READ minimumWidth NOTIFY stateChanged)
    Q_PROPERTY(int minimumHeight READ minimumHeight CONSTANT)
    Q_PROPERTY(QString selection READ selection NOTIFY stateChanged)
    Q_PROPERTY(QString selectionTitle READ selectionTitle NOTIFY stateChanged)
    Q_PROPERTY(bool reducesMotion READ reducesMotion NOTIFY reducesMotionChanged)

public:
    struct Dependencies {
        SettingsStore& store;
        SettingsRouter& router;
        AppVariant variant;
        // Reports a page the window newly shows ("screen_view").
        std::function<void(SettingsSection section)> recordScreenView;
        // Reads the Accessibility permission again (the sidebar's health bar shows it).
        std::function<void()> refreshAccessibilityStatus;
        // Opens an outside web address in the user's browser.
        std::function<void(const std::string& url)> openURL;
    };

    explicit SettingsWindowModel(Dependencies dependencies, QObject* parent = nullptr);

    bool onboardingCompleted() const;
    // "Settings", or "Welcome to Torvane" while onboarding is not completed.
    QString windowTitle() const;
    // 960 points once onboarding is completed, 760 while the welcome onboarding fills the window.
    int minimumWidth() const;
    int minimumHeight() const { return 620; }
    // The router's selection as its raw value ("layout").
    QString selection() const;
    QString selectionTitle() const;
    // The desktop's reduce-motion setting: the views then change state without animation.
    bool reducesMotion() const { return reducesMotion_; }
    void setReducesMotion(bool reducesMotion);

    // The window was put on screen, or hidden. While shown, every change of the onboarding and
    // replay settings or of the selection keeps the selection valid and reports the page.
    Q_INVOKABLE void windowShown();
    Q_INVOKABLE void windowHidden();
    // The welcome onboarding's last step: shows the General page, then marks onboarding completed.
    Q_INVOKABLE void completeOnboarding();
    // Opens a page of the web user guide (a `UserGuidePage` raw value) in the browser.
    Q_INVOKABLE void openUserGuide(const QString& page);

    // Keeps the selection valid, then reports the page shown.
    void refreshSelection();
    // The page last reported; nothing before the first.
    const std::optional<SettingsSection>& trackedSettingsSection() const { return trackedSettingsSection_; }

Q_SIGNALS:
    void stateChanged();
    // The window came on screen again; a page that reads the disk or the desktop when it shows
    // reads them again, as it is not made anew when it stays selected.
    void windowAppeared();
    void reducesMotionChanged();

private:
    void normalizeSelection();
    void trackSelection();
    void settingsOrSelectionChanged();

    Dependencies dependencies_;
    std::optional<SettingsSection> trackedSettingsSection_;
    bool isShown_ = false;
    bool reducesMotion_ = false;
    bool isRefreshing_ = false;
    std::vector<Subscription> subscriptions_;
};

}  // namespace torvane
