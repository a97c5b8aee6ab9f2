#pragma once

#include <QObject>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include "Foundation/Subscription.hpp"

namespace torvane {

class SettingsStore;

// The Layout page's two resize rows, "Resize grid" and "Window edge behavior", with the previews
// drawn beside their menus: the grid's cells and a window on it, and a window before and after a
// resize at the screen's edge. Main thread.
class WindowResizeSettingsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the Layout page's model.")
    // Enumeration values are their position in declaration order, which is also the menus' order.
    Q_PROPERTY(int gridDensity READ gridDensity NOTIFY changed)
    Q_PROPERTY(int edgeBehavior READ edgeBehavior NOTIFY changed)
    Q_PROPERTY(QStringList gridDensityOptions READ gridDensityOptions CONSTANT)
    Q_PROPERTY(QStringList edgeBehaviorOptions READ edgeBehaviorOptions CONSTANT)
    Q_PROPERTY(QRectF edgePreviewScreen READ edgePreviewScreen CONSTANT)
    Q_PROPERTY(QRectF edgePreviewBefore READ edgePreviewBefore CONSTANT)
    Q_PROPERTY(QRectF edgePreviewAfter READ edgePreviewAfter NOTIFY changed)
    Q_PROPERTY(int gridPreviewCellsPerSide READ gridPreviewCellsPerSide NOTIFY changed)
    Q_PROPERTY(QRectF gridPreviewWindow READ gridPreviewWindow NOTIFY changed)
    Q_PROPERTY(QString gridPreviewBadgeText READ gridPreviewBadgeText NOTIFY changed)

public:
    // The previews' size in points.
    static constexpr double previewWidth = 176;
    static constexpr double previewHeight = 88;

    explicit WindowResizeSettingsModel(SettingsStore& store, QObject* parent = nullptr);

    int gridDensity() const;
    int edgeBehavior() const;
    QStringList gridDensityOptions() const;
    QStringList edgeBehaviorOptions() const;
    QRectF edgePreviewScreen() const;
    QRectF edgePreviewBefore() const;
    QRectF edgePreviewAfter() const;
    int gridPreviewCellsPerSide() const;
    QRectF gridPreviewWindow() const;
    QString gridPreviewBadgeText() const;

    Q_INVOKABLE void setGridDensity(int density);
    Q_INVOKABLE void setEdgeBehavior(int behavior);

Q_SIGNALS:
    void changed();

private:
    SettingsStore& store_;
    Subscription settingsSubscription_;
};

}  // namespace torvane
