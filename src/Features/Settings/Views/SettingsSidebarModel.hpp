#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Features/Settings/ProfileSwitching.hpp"
#include "Features/Settings/SettingsRouter.hpp"
#include "Foundation/Subscription.hpp"
#include "Settings/AppVariant.hpp"

namespace torvane {

class SettingsStore;

// What the sidebar's footer shows while the health center reports issues.
struct SettingsSidebarIssueBar {
    std::string headline;
    // "2 issues"; only with several issues.
    std::optional<std::string> countText{};
    std::string accessibilityLabel;
    // The one issue's repair; only with a single issue.
    std::optional<std::string> repairTitle{};
    // With several issues: each issue's title, for the "Review" menu.
    std::vector<std::string> reviewItemTitles{};

    bool operator==(const SettingsSidebarIssueBar&) const = default;
};

// The settings window's sidebar: the active profile at its head (which opens profile management
// and switches profiles), one row per page the sidebar lists, and a footer that shows the health
// center's issues or, with none, the share prompt. Main thread.
class SettingsSidebarModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the settings scene.")
    Q_PROPERTY(QVariantList sections READ sections NOTIFY sectionsChanged)
    Q_PROPERTY(QString selection READ selection NOTIFY selectionChanged)
    Q_PROPERTY(QString profileName READ profileName NOTIFY profilesChanged)
    Q_PROPERTY(QString profileIcon READ profileIcon NOTIFY profilesChanged)
    Q_PROPERTY(QVariantList profiles READ profiles NOTIFY profilesChanged)
    Q_PROPERTY(bool isManagingProfiles READ isManagingProfiles WRITE setManagingProfiles NOTIFY isManagingProfilesChanged)
    Q_PROPERTY(bool showsIssueBar READ showsIssueBar NOTIFY footerChanged)
    Q_PROPERTY(QString issueBarHeadline READ issueBarHeadline NOTIFY footerChanged)
    Q_PROPERTY(QString issueBarCountText READ issueBarCountText NOTIFY footerChanged)
    Q_PROPERTY(QString issueBarAccessibilityLabel READ issueBarAccessibilityLabel NOTIFY footerChanged)
    Q_PROPERTY(QString issueBarRepairTitle READ issueBarRepairTitle NOTIFY footerChanged)
    Q_PROPERTY(QStringList issueBarReviewItems READ issueBarReviewItems NOTIFY footerChanged)
    Q_PROPERTY(QString sharePromptTitle READ sharePromptTitle CONSTANT)
    Q_PROPERTY(QString sharePromptMessage READ sharePromptMessage CONSTANT)

public:
    struct Dependencies {
        SettingsStore& store;
        SettingsRouter& router;
        AppVariant variant;
        ProfileSwitchActions profileSwitch;
        // The issue bar while the health center has been started and reports issues; nothing
        // otherwise (then the share prompt shows).
        std::function<std::optional<SettingsSidebarIssueBar>()> issueBar;
        std::function<Subscription(std::function<void()> handler)> observeIssues;
        // Runs the repair of the issue at this index of the health center's list.
        std::function<void(int index)> performRepair;
        std::function<void(const std::string& url)> openURL;
        // Hands the sharing text and the website address to the desktop's sharing.
        std::function<void(const std::string& text, const std::string& url)> share;
    };

    explicit SettingsSidebarModel(Dependencies dependencies, QObject* parent = nullptr);

    // One entry per listed page: {"section", "title", "symbolKind", "symbolName", "tint"}.
    QVariantList sections() const;
    QString selection() const;
    QString profileName() const;
    // The active profile's icon, as its raw value ("spark").
    QString profileIcon() const;
    // One entry per profile in document order: {"id", "name", "isActive"}.
    QVariantList profiles() const;
    bool isManagingProfiles() const;
    // The profile management sheet's presentation (true: shown; false: dismissed).
    void setManagingProfiles(bool isManaging);
    bool showsIssueBar() const;
    QString issueBarHeadline() const;
    QString issueBarCountText() const;
    QString issueBarAccessibilityLabel() const;
    QString issueBarRepairTitle() const;
    QStringList issueBarReviewItems() const;
    QString sharePromptTitle() const;
    QString sharePromptMessage() const;

    // A click on a page's row.
    Q_INVOKABLE void select(const QString& section);
    // A click on the profile header: presents profile management unless it is up already.
    Q_INVOKABLE void manageProfiles();
    // A profile of the header's menu: makes it the active profile, as the tray menu does.
    Q_INVOKABLE void switchProfile(const QString& profileID);
    Q_INVOKABLE void performRepair(int index);
    // The share prompt's menu.
    Q_INVOKABLE void shareTorvane();
    Q_INVOKABLE void sendFeedback();
    Q_INVOKABLE void postOnX();
    Q_INVOKABLE void postOnMastodon();

Q_SIGNALS:
    void sectionsChanged();
    void selectionChanged();
    void profilesChanged();
    void isManagingProfilesChanged();
    void footerChanged();

private:
    Dependencies dependencies_;
    std::optional<SettingsSidebarIssueBar> issueBar_;
    std::vector<Subscription> subscriptions_;
};

}  // namespace torvane
