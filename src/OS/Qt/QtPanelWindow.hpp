#pragma once

#include <QQuickView>

namespace torvane::os {

// The Qt Quick window of one `QtPanel`, in one look for its whole life: the panel makes another
// when the look changes. Its views read the look from it (`Window.window.drawsOpaque`), so any QML
// in the window, shared pieces included, draws solid when nothing blends it.
class QtPanelWindow final : public QQuickView {
    Q_OBJECT
    Q_PROPERTY(bool drawsOpaque READ drawsOpaque CONSTANT)

public:
    explicit QtPanelWindow(bool drawsOpaque) : drawsOpaque_(drawsOpaque) {}

    bool drawsOpaque() const { return drawsOpaque_; }

private:
    bool drawsOpaque_;
};

}  // namespace torvane::os
