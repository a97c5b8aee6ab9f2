#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <memory>

#include "Features/Layout/FocusedWindowFlashModel.hpp"
#include "Foundation/Subscription.hpp"

namespace torvane {

// The flash's border: blue for a window just focused, gray for one that already had focus, and
// whether it is shown; the view fades in over 80 ms and out over 220 ms. Main thread.
class FocusedWindowFlashViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the panel factory.")
    Q_PROPERTY(bool isVisible READ isVisible NOTIFY changed)
    Q_PROPERTY(QString colorName READ colorName CONSTANT)

public:
    explicit FocusedWindowFlashViewModel(std::shared_ptr<FocusedWindowFlashModel> model, QObject* parent = nullptr)
        : QObject(parent), model_(std::move(model)) {
        subscription_ = model_->observe([this] { Q_EMIT changed(); });
    }

    bool isVisible() const { return model_->isVisible(); }
    QString colorName() const {
        return model_->style() == FocusedWindowFlashStyle::focused ? QStringLiteral("blue") : QStringLiteral("gray");
    }

Q_SIGNALS:
    void changed();

private:
    std::shared_ptr<FocusedWindowFlashModel> model_;
    Subscription subscription_;
};

}  // namespace torvane
