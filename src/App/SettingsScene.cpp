#include "App/SettingsScene.hpp"

#include <QGuiApplication>
#include <QPalette>
#include <QKeyEvent>
#include <QQuickView>

#include <functional>

#include "App/AppWindowCoordinator.hpp"
#include "OS/Qt/QtAppWindows.hpp"

namespace torvane {

namespace {

// Runs its action for one key combination pressed in the window it watches, which then sees no
// more of that key.
class KeyCommand final : public QObject {
public:
    KeyCommand(QKeyCombination key, QObject* parent, std::function<void()> action)
        : QObject(parent), key_(key), action_(std::move(action)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->keyCombination() == key_) {
            action_();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QKeyCombination key_;
    std::function<void()> action_;
};

}  // namespace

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
            // The application's Settings command. A shortcut object would not do: in a widget
            // application shortcuts fire only in widget windows.
            window_->installEventFilter(new KeyCommand(settingsKey, window_.get(), [coordinator = coordinator_] {
                coordinator->showSettings(SettingsSection::general);
            }));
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
    os::QtAppWindows::showAndRaise(*window_);
}

}  // namespace torvane
