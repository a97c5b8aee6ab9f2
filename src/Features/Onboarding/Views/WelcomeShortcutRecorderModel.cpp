/*
 * Keeps the last facts, notice and modifiers given to show and derives each recorder value from
 * them on reading, so it changes only when the page's model calls show again.
 */
#include "Features/Onboarding/Views/WelcomeShortcutRecorderModel.hpp"

#include "Features/AppShortcuts/Bindings/AppShortcutRecorderControl.hpp"
#include "Features/Shared/Views/QtText.hpp"
#include "Features/Shared/Views/ShortcutRecorderValues.hpp"

namespace torvane {

void WelcomeShortcutRecorderModel::show(WelcomeShortcutPracticeFacts facts, std::string recordKeyNotice,
                                        ShortcutModifierSet appShortcutModifiers) {
    // All three are replaced before the one signal, so no reader sees new facts beside an old
    // notice.
    facts_ = std::move(facts);
    recordKeyNotice_ = std::move(recordKeyNotice);
    appShortcutModifiers_ = appShortcutModifiers;
    Q_EMIT changed();
}

int WelcomeShortcutRecorderModel::keyCode() const {
    // The page's recordShortcut accepts codes from 0 up, so -1 cannot be mistaken for a recorded
    // key.
    return facts_.selectedBinding ? static_cast<int>(facts_.selectedBinding->keyBinding.keyCode) : -1;
}

QString WelcomeShortcutRecorderModel::keyName() const {
    return facts_.selectedBinding ? qText(facts_.selectedBinding->keyBinding.key) : QString();
}

QString WelcomeShortcutRecorderModel::shortcutLayer() const {
    // Without a binding the base layer is shown.
    return layerName(facts_.selectedBinding ? facts_.selectedBinding->shortcutLayer : HyperShortcutLayer::base);
}

QVariantMap WelcomeShortcutRecorderModel::appShortcutModifiers() const { return modifierMap(appShortcutModifiers_); }

QString WelcomeShortcutRecorderModel::accessibilityName() const {
    return facts_.selectedApp ? qText(AppShortcutRecorderControl::accessibilityName(*facts_.selectedApp)) : QString();
}

QString WelcomeShortcutRecorderModel::placeholderValue() const {
    // Depends on whether a key can be recorded, not on whether one already is.
    return qText(AppShortcutRecorderControl::placeholderTitle(canRecordKey() ? AppShortcutRecorderControl::State::ready
                                                                             : AppShortcutRecorderControl::State::unavailable));
}

bool WelcomeShortcutRecorderModel::isConflicting() const {
    // The recorder shows a refused key as it shows a conflict; the notice under it tells them apart.
    return facts_.selectedBindingHasConflict || facts_.selectedBindingHasRegistrationFailure;
}

QString WelcomeShortcutRecorderModel::recordKeyNotice() const { return qText(recordKeyNotice_); }

}  // namespace torvane
