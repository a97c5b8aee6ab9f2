#include "App/SettingsScene.hpp"

#include <QGuiApplication>
#include <QPalette>
#include <QQuickView>

#include "App/AppWindowCoordinator.hpp"

namespace torvane {

SettingsScene::SettingsScene(AppWindowCoordinator* coordinator) : coordinator_(coordinator) {}

SettingsScene::~SettingsScene() = default;

void SettingsScene::openWindow() {
    if (!window_) {
        window_ = std::make_unique<QQuickView>();
        window_->setObjectName(QString::fromUtf8(AppWindowCoordinator::settingsWindowIdentifier.data(),
                                                 static_cast<qsizetype>(AppWindowCoordinator::settingsWindowIdentifier.size())));
        window_->setTitle(QString::fromUtf8(windowTitle));
        window_->resize(defaultSize);
        window_->setColor(QGuiApplication::palette().color(QPalette::Window));
        window_->setResizeMode(QQuickView::SizeRootObjectToView);
        if (coordinator_ != nullptr) {
            // Closing only hides the window, so the next `openWindow` shows the same one.
            QObject::connect(window_.get(), &QWindow::visibleChanged, [coordinator = coordinator_](bool visible) {
                if (visible) {
                    coordinator->settingsWindowDidAppear();
                } else {
                    coordinator->settingsWindowWillClose();
                }
            });
        }
    }
    window_->show();
    window_->raise();
    window_->requestActivate();
}

}  // namespace torvane
