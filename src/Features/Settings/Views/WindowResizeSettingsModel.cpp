/*
 * Exposes two enumerated resize settings as menu positions and computes the preview rectangles
 * from them. Getters read the store and rebuild the preview each time, so nothing here can go
 * stale. Setters write to the store without emitting changed() themselves; the signal comes from
 * the settings subscription.
 */
#include "Features/Settings/Views/WindowResizeSettingsModel.hpp"

#include "Features/Settings/LayoutSettingsPreviews.hpp"
#include "Features/Settings/LayoutSettingsTexts.hpp"
#include "Features/Settings/Views/SettingsMenuChoices.hpp"
#include "Features/Shared/Views/QtText.hpp"
#include "Settings/SettingsStore.hpp"

namespace torvane {

namespace {

QRectF previewRect(const Rect& rect) { return {rect.origin.x, rect.origin.y, rect.size.width, rect.size.height}; }

// Both previews are laid out in this one size, 176 by 88, so their rectangles can be drawn in an
// area of that size without scaling.
constexpr Size resizePreviewSize{WindowResizeSettingsModel::previewWidth, WindowResizeSettingsModel::previewHeight};

}  // namespace

WindowResizeSettingsModel::WindowResizeSettingsModel(SettingsStore& store, QObject* parent)
    : QObject(parent), store_(store), settingsSubscription_(store.observeSettings([this](const AppSettings&) { Q_EMIT changed(); })) {}

int WindowResizeSettingsModel::gridDensity() const { return menuPosition(store_.settings().windowResizeGridDensity); }
int WindowResizeSettingsModel::edgeBehavior() const { return menuPosition(store_.settings().windowResizeEdgeBehavior); }

// The titles depend on the enumeration alone, not on the stored choice, which is why the property
// can be CONSTANT.
QStringList WindowResizeSettingsModel::gridDensityOptions() const {
    return menuTitles<WindowResizeGridDensity>([](auto density) { return qText(optionTitle(density)); });
}

QStringList WindowResizeSettingsModel::edgeBehaviorOptions() const {
    return menuTitles<WindowResizeEdgeBehavior>([](auto behavior) { return qText(optionTitle(behavior)); });
}

// The screen and the window before the resize are CONSTANT properties, which QML doesn't read
// again. They are therefore made with a fixed behavior, and only edgePreviewAfter() uses the
// stored one.
QRectF WindowResizeSettingsModel::edgePreviewScreen() const {
    return previewRect(makeEdgeBehaviorPreview(WindowResizeEdgeBehavior::adaptive, resizePreviewSize).screen);
}
QRectF WindowResizeSettingsModel::edgePreviewBefore() const {
    return previewRect(makeEdgeBehaviorPreview(WindowResizeEdgeBehavior::adaptive, resizePreviewSize).before);
}
QRectF WindowResizeSettingsModel::edgePreviewAfter() const {
    return previewRect(makeEdgeBehaviorPreview(store_.settings().windowResizeEdgeBehavior, resizePreviewSize).after);
}
int WindowResizeSettingsModel::gridPreviewCellsPerSide() const {
    return makeGridPreview(store_.settings().windowResizeGridDensity, resizePreviewSize).cellsPerSide;
}
QRectF WindowResizeSettingsModel::gridPreviewWindow() const {
    return previewRect(makeGridPreview(store_.settings().windowResizeGridDensity, resizePreviewSize).window);
}
QString WindowResizeSettingsModel::gridPreviewBadgeText() const {
    return QString::fromStdString(makeGridPreview(store_.settings().windowResizeGridDensity, resizePreviewSize).badgeText);
}

// A position that matches no case yields an empty optional and leaves the setting as it was.
void WindowResizeSettingsModel::setGridDensity(int density) {
    if (const auto value = menuCase<WindowResizeGridDensity>(density)) store_.setWindowResizeGridDensity(*value);
}

void WindowResizeSettingsModel::setEdgeBehavior(int behavior) {
    if (const auto value = menuCase<WindowResizeEdgeBehavior>(behavior)) store_.setWindowResizeEdgeBehavior(*value);
}

}  // namespace torvane
