/*
 * Binds the two animation rows to the store: getters read it, setters write to it, and its
 * notification raises changed() for all four properties together.
 */
#include "Features/Settings/Views/LayoutAnimationSettingsModel.hpp"

#include "Features/Settings/LayoutSettingsTexts.hpp"
#include "Features/Settings/Views/SettingsMenuChoices.hpp"
#include "Settings/SettingsStore.hpp"

namespace torvane {

LayoutAnimationSettingsModel::LayoutAnimationSettingsModel(SettingsStore& store, QObject* parent)
    : QObject(parent), store_(store), settingsSubscription_(store.observeSettings([this](const AppSettings&) { Q_EMIT changed(); })) {}

bool LayoutAnimationSettingsModel::animatesPlacement() const { return store_.settings().animatesQuickLayoutPlacement; }
double LayoutAnimationSettingsModel::duration() const { return store_.settings().quickLayoutAnimationDuration; }
QString LayoutAnimationSettingsModel::durationText() const { return QString::fromStdString(millisecondText(duration())); }
// Both switches must be on; with animation on but the layout features off, the duration row stays
// disabled.
bool LayoutAnimationSettingsModel::isDurationEnabled() const { return store_.settings().isLayoutEnabled && animatesPlacement(); }

void LayoutAnimationSettingsModel::setAnimatesPlacement(bool animates) { store_.setAnimatesQuickLayoutPlacement(animates); }
void LayoutAnimationSettingsModel::setDuration(double seconds) { store_.setQuickLayoutAnimationDuration(seconds); }

void LayoutAnimationSettingsModel::stepDuration(int direction) {
    // No value means there is no step to take: at 0.5 s a step of +1 leaves the store untouched,
    // so nothing is written.
    if (const auto next = steppedDuration(duration(), direction, durationMinimum, durationMaximum, durationStep)) setDuration(*next);
}

}  // namespace torvane
