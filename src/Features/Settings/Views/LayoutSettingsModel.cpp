#include "Features/Settings/Views/LayoutSettingsModel.hpp"
#include "Features/Shared/Views/QtText.hpp"

#include <QVariantMap>

#include <algorithm>
#include <cmath>

#include "Features/Settings/LayoutSettingsPreviews.hpp"
#include "Features/Settings/LayoutSettingsTexts.hpp"
#include "Settings/SettingsStore.hpp"

namespace torvane {

namespace {


template <RawValueEnum E>
int position(E value) {
    const auto& cases = allCases<E>();
    return static_cast<int>(std::find(cases.begin(), cases.end(), value) - cases.begin());
}

// The case at a menu position; nothing outside the list.
template <RawValueEnum E>
std::optional<E> caseAt(int index) {
    const auto& cases = allCases<E>();
    if (index < 0 || static_cast<std::size_t>(index) >= cases.size()) return std::nullopt;
    return cases[static_cast<std::size_t>(index)];
}

template <RawValueEnum E>
QStringList titles() {
    QStringList list;
    for (const auto value : allCases<E>()) list.push_back(qText(optionTitle(value)));
    return list;
}

QRectF qRect(const Rect& rect) { return {rect.origin.x, rect.origin.y, rect.size.width, rect.size.height}; }

// The value one stepper click away, or nothing at the end of the range. Kept to whole
// milliseconds, so repeated steps never drift off the grid.
std::optional<double> stepped(double value, int direction, double minimum, double maximum, double step) {
    const double next = std::clamp(std::round((value + direction * step) * 1000) / 1000, minimum, maximum);
    if (std::abs(next - value) < 1e-9) return std::nullopt;
    return next;
}

constexpr Size previewSize{LayoutSettingsModel::previewWidth, LayoutSettingsModel::previewHeight};

}  // namespace

LayoutSettingsModel::LayoutSettingsModel(SettingsStore& store, LayoutSettingsCoordinatorActions coordinator, QObject* parent)
    : QObject(parent),
      store_(store),
      coordinator_(std::move(coordinator)),
      settingsSubscription_(store.observeSettings([this](const AppSettings&) { Q_EMIT changed(); })) {}

bool LayoutSettingsModel::isLayoutEnabled() const { return store_.settings().isLayoutEnabled; }
bool LayoutSettingsModel::isLayoutCreatorEnabled() const { return store_.settings().isLayoutCreatorEnabled; }
int LayoutSettingsModel::layoutCreatorFocusBehavior() const { return position(store_.settings().layoutCreatorFocusBehavior); }
bool LayoutSettingsModel::usesVimNavigationKeys() const { return store_.settings().usesVimNavigationKeys; }

QString LayoutSettingsModel::layoutActionKeyLabel() const {
    const auto& key = store_.settings().layoutActionKey.customKey();
    return key ? QString::fromStdString(KeyBinding::keyDisplayName(key->key)) : QString();
}

int LayoutSettingsModel::layoutActionKeyCode() const {
    const auto& key = store_.settings().layoutActionKey.customKey();
    return key ? static_cast<int>(key->keyCode) : -1;
}

QString LayoutSettingsModel::defaultLayoutActionKeyName() const { return qText(torvane::defaultLayoutActionKeyName(store_.settings())); }
bool LayoutSettingsModel::isLayoutActionKeyConflicting() const { return torvane::isLayoutActionKeyConflicting(store_); }
double LayoutSettingsModel::holdDuration() const { return store_.settings().quickLayoutHoldDuration; }
QString LayoutSettingsModel::holdDurationText() const { return QString::fromStdString(millisecondText(holdDuration())); }
int LayoutSettingsModel::appearance() const { return position(store_.settings().quickLayoutAppearance); }
int LayoutSettingsModel::windowResizeGridDensity() const { return position(store_.settings().windowResizeGridDensity); }
int LayoutSettingsModel::windowResizeEdgeBehavior() const { return position(store_.settings().windowResizeEdgeBehavior); }
bool LayoutSettingsModel::animatesPlacement() const { return store_.settings().animatesQuickLayoutPlacement; }
double LayoutSettingsModel::animationDuration() const { return store_.settings().quickLayoutAnimationDuration; }
QString LayoutSettingsModel::animationDurationText() const { return QString::fromStdString(millisecondText(animationDuration())); }
int LayoutSettingsModel::gap() const { return position(store_.settings().windowLayoutGap); }

QVariantList LayoutSettingsModel::tidyUpRules() const {
    const auto& tidyUp = store_.settings().tidyUp;
    QVariantList list;
    for (const auto rule : allCases<TidyUpRule>()) {
        list.push_back(QVariantMap{
            {QStringLiteral("rule"), position(rule)},
            {QStringLiteral("title"), qText(ruleTitle(rule))},
            {QStringLiteral("infoButtonLabel"), QString::fromStdString(ruleInfoButtonLabel(rule))},
            {QStringLiteral("explanation"), qText(ruleExplanation(rule))},
            {QStringLiteral("isOn"), tidyUp.*TidyUpSettings::settingsKeyPath(rule)},
        });
    }
    return list;
}

bool LayoutSettingsModel::isAnimationDurationEnabled() const { return isLayoutEnabled() && animatesPlacement(); }
bool LayoutSettingsModel::isFocusBehaviorEnabled() const { return isLayoutEnabled() && isLayoutCreatorEnabled(); }

QStringList LayoutSettingsModel::appearanceOptions() const { return titles<QuickLayoutAppearance>(); }
QStringList LayoutSettingsModel::focusBehaviorOptions() const { return titles<LayoutCreatorFocusBehavior>(); }
QStringList LayoutSettingsModel::edgeBehaviorOptions() const { return titles<WindowResizeEdgeBehavior>(); }
QStringList LayoutSettingsModel::gridDensityOptions() const { return titles<WindowResizeGridDensity>(); }

QStringList LayoutSettingsModel::gapOptions() const {
    QStringList list;
    for (const auto gap : allCases<WindowLayoutGap>()) list.push_back(QString::fromStdString(optionTitle(gap)));
    return list;
}

QRectF LayoutSettingsModel::edgePreviewScreen() const {
    return qRect(makeEdgeBehaviorPreview(WindowResizeEdgeBehavior::adaptive, previewSize).screen);
}
QRectF LayoutSettingsModel::edgePreviewBefore() const {
    return qRect(makeEdgeBehaviorPreview(WindowResizeEdgeBehavior::adaptive, previewSize).before);
}
QRectF LayoutSettingsModel::edgePreviewAfter() const {
    return qRect(makeEdgeBehaviorPreview(store_.settings().windowResizeEdgeBehavior, previewSize).after);
}
int LayoutSettingsModel::gridPreviewCellsPerSide() const {
    return makeGridPreview(store_.settings().windowResizeGridDensity, previewSize).cellsPerSide;
}
QRectF LayoutSettingsModel::gridPreviewWindow() const {
    return qRect(makeGridPreview(store_.settings().windowResizeGridDensity, previewSize).window);
}
QString LayoutSettingsModel::gridPreviewBadgeText() const {
    return QString::fromStdString(makeGridPreview(store_.settings().windowResizeGridDensity, previewSize).badgeText);
}

void LayoutSettingsModel::setLayoutEnabled(bool isEnabled) {
    if (coordinator_.updateLayoutEnabled) coordinator_.updateLayoutEnabled(isEnabled);
}

void LayoutSettingsModel::setLayoutCreatorEnabled(bool isEnabled) {
    if (coordinator_.updateLayoutCreatorEnabled) coordinator_.updateLayoutCreatorEnabled(isEnabled);
}

void LayoutSettingsModel::setLayoutCreatorFocusBehavior(int behavior) {
    const auto value = caseAt<LayoutCreatorFocusBehavior>(behavior);
    if (value && coordinator_.updateLayoutCreatorFocusBehavior) coordinator_.updateLayoutCreatorFocusBehavior(*value);
}

void LayoutSettingsModel::setUsesVimNavigationKeys(bool usesVimNavigationKeys) {
    if (coordinator_.updateUsesVimNavigationKeys) coordinator_.updateUsesVimNavigationKeys(usesVimNavigationKeys);
}

void LayoutSettingsModel::setCustomLayoutActionKey(int keyCode, const QString& key) {
    if (keyCode < 0) return;
    writeLayoutActionKey(LayoutActionKeySelection::custom(
        KeyBinding{.keyCode = static_cast<std::uint32_t>(keyCode), .key = key.toStdString()}));
}

void LayoutSettingsModel::resetLayoutActionKey() { writeLayoutActionKey(LayoutActionKeySelection::shift()); }

void LayoutSettingsModel::writeLayoutActionKey(const LayoutActionKeySelection& selection) {
    if (coordinator_.clearPendingShortcutGroupSelection) coordinator_.clearPendingShortcutGroupSelection();
    store_.setSettingsThroughKeyPath(&AppSettings::layoutActionKey, selection);
    store_.save();
    store_.recordSettingChange("layoutActionKey", TelemetryValue::string(selection.isCustom() ? "custom" : "shift"));
    if (coordinator_.registerHotkeys) coordinator_.registerHotkeys();
}

void LayoutSettingsModel::setHoldDuration(double seconds) {
    store_.setQuickLayoutHoldDuration(seconds);
    if (coordinator_.registerModifierOnlyShortcuts) coordinator_.registerModifierOnlyShortcuts();
}

void LayoutSettingsModel::stepHoldDuration(int direction) {
    if (const auto next = stepped(holdDuration(), direction, holdDurationMinimum, holdDurationMaximum, durationStep)) {
        setHoldDuration(*next);
    }
}

void LayoutSettingsModel::setAppearance(int appearance) {
    if (const auto value = caseAt<QuickLayoutAppearance>(appearance)) store_.setQuickLayoutAppearance(*value);
}

void LayoutSettingsModel::setWindowResizeGridDensity(int density) {
    if (const auto value = caseAt<WindowResizeGridDensity>(density)) store_.setWindowResizeGridDensity(*value);
}

void LayoutSettingsModel::setWindowResizeEdgeBehavior(int behavior) {
    if (const auto value = caseAt<WindowResizeEdgeBehavior>(behavior)) store_.setWindowResizeEdgeBehavior(*value);
}

void LayoutSettingsModel::setAnimatesPlacement(bool animates) { store_.setAnimatesQuickLayoutPlacement(animates); }

void LayoutSettingsModel::setAnimationDuration(double seconds) { store_.setQuickLayoutAnimationDuration(seconds); }

void LayoutSettingsModel::stepAnimationDuration(int direction) {
    if (const auto next =
            stepped(animationDuration(), direction, animationDurationMinimum, animationDurationMaximum, durationStep)) {
        setAnimationDuration(*next);
    }
}

void LayoutSettingsModel::setGap(int gap) {
    if (const auto value = caseAt<WindowLayoutGap>(gap)) store_.setWindowLayoutGap(*value);
}

void LayoutSettingsModel::setTidyUpRule(int rule, bool isOn) {
    if (const auto value = caseAt<TidyUpRule>(rule)) store_.setTidyUpRule(*value, isOn);
}

}  // namespace torvane
