#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>

#include <memory>
#include <vector>

#include "Features/Settings/ProfileManagementSheetState.hpp"
#include "Foundation/Subscription.hpp"

namespace torvane {

class AutomaticProfileSwitchingController;
class SettingsStore;

// The profile management sheet, its rows, the details sheet and the automatic switching rows:
// every value they show and every operation of their controls. Main thread.
class ProfileManagementModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariantList profiles READ profiles NOTIFY changed)
    Q_PROPERTY(bool canDelete READ canDelete NOTIFY changed)
    Q_PROPERTY(QString renamingProfileID READ renamingProfileID NOTIFY changed)
    Q_PROPERTY(bool isPortableMac READ isPortableMac NOTIFY changed)
    Q_PROPERTY(bool isAutomationEnabled READ isAutomationEnabled NOTIFY changed)
    Q_PROPERTY(QVariantList pickerRows READ pickerRows NOTIFY changed)
    Q_PROPERTY(bool isEditingDetails READ isEditingDetails NOTIFY changed)
    Q_PROPERTY(QString detailsName READ detailsName NOTIFY changed)
    Q_PROPERTY(QString detailsIcon READ detailsIcon NOTIFY changed)
    Q_PROPERTY(QVariantList iconChoices READ iconChoices CONSTANT)

public:
    struct Dependencies {
        SettingsStore& store;
        ProfileSwitchActions profileSwitch;
        AutomaticProfileSwitchingController& automaticSwitching;
    };

    explicit ProfileManagementModel(Dependencies dependencies, QObject* parent = nullptr);
    ~ProfileManagementModel() override;

    // One entry per profile in document order: {"id", "name", "icon", "isActive", "isSelected",
    // "isRenaming"}.
    QVariantList profiles() const;
    bool canDelete() const { return state_->canDelete(); }
    QString renamingProfileID() const;
    bool isPortableMac() const;
    bool isAutomationEnabled() const;
    // External display first: {"setup", "title", "description", "needsAttention", "menuText",
    // "isMenuEnabled", "items": [{"id", "name", "isChecked"}]}.
    QVariantList pickerRows() const;
    bool isEditingDetails() const { return state_->profileToEdit().has_value(); }
    QString detailsName() const;
    QString detailsIcon() const;
    // The ten icons in order: {"icon", "title"}.
    QVariantList iconChoices() const;

    // The sheet appears: it starts on the active profile, nothing renamed or open.
    Q_INVOKABLE void reset();
    Q_INVOKABLE void activate(const QString& profileID);
    Q_INVOKABLE void startRenaming(const QString& profileID);
    Q_INVOKABLE void commitRename(const QString& profileID, const QString& proposedName);
    Q_INVOKABLE void cancelRename();
    Q_INVOKABLE void edit(const QString& profileID);
    Q_INVOKABLE void commitDetails(const QString& name, const QString& icon);
    Q_INVOKABLE void dismissDetails();
    Q_INVOKABLE void duplicateSelected();
    Q_INVOKABLE void createEmpty();
    Q_INVOKABLE void deleteSelected();
    Q_INVOKABLE void setAutomationEnabled(bool isEnabled);
    // A picker row's menu: the set-up's raw value and the chosen profile.
    Q_INVOKABLE void chooseProfile(const QString& setup, const QString& profileID);

Q_SIGNALS:
    void changed();

private:
    template <typename Operation>
    void perform(Operation&& operation);

    Dependencies dependencies_;
    std::unique_ptr<ProfileManagementSheetState> state_;
    std::vector<Subscription> subscriptions_;
};

}  // namespace torvane
