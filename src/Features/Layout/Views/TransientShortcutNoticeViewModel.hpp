#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>

#include "Features/Layout/TransientShortcutNoticeModel.hpp"
#include "Foundation/Subscription.hpp"

namespace torvane {

// What the transient notice's view shows, from the presenter's model: the panel's size, the
// capsule's width, the frame round the focused window (in the view's top-left coordinates), the
// role's symbol and colour and the text as rich text with its highlights bold. Main thread.
class TransientShortcutNoticeViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the panel factory.")
    Q_PROPERTY(double hostWidth READ hostWidth NOTIFY changed)
    Q_PROPERTY(double hostHeight READ hostHeight NOTIFY changed)
    Q_PROPERTY(double maximumWidth READ maximumWidth NOTIFY changed)
    Q_PROPERTY(QVariantMap focusedWindowBorder READ focusedWindowBorder NOTIFY changed)
    Q_PROPERTY(QString symbolName READ symbolName NOTIFY changed)
    Q_PROPERTY(QString roleColorName READ roleColorName NOTIFY changed)
    Q_PROPERTY(QString contentKey READ contentKey NOTIFY changed)
    Q_PROPERTY(bool contentAnimates READ contentAnimates NOTIFY changed)
    Q_PROPERTY(bool reducesMotion READ reducesMotion CONSTANT)

public:
    TransientShortcutNoticeViewModel(std::shared_ptr<TransientShortcutNoticeModel> model, bool reducesMotion,
                                     QObject* parent = nullptr);

    double hostWidth() const { return model_->hostSize().width; }
    double hostHeight() const { return model_->hostSize().height; }
    double maximumWidth() const { return model_->maximumWidth(); }
    // {"exists": false}, or the rectangle measured from the panel's top left.
    QVariantMap focusedWindowBorder() const;
    // The role's symbol: "keyboard", "checkmark.circle.fill", or the warning's own when the symbol
    // table has it, else "exclamationmark.triangle.fill".
    QString symbolName() const;
    // "accent", "green" or "orange".
    QString roleColorName() const;
    // Changes exactly when the content does, so the capsule is replaced only then.
    QString contentKey() const;
    bool contentAnimates() const { return model_->contentAnimates(); }
    bool reducesMotion() const { return reducesMotion_; }

    // The rich text with its highlights in `color`.
    Q_INVOKABLE QString styledText(const QString& color) const;

Q_SIGNALS:
    void changed();

private:
    std::shared_ptr<TransientShortcutNoticeModel> model_;
    bool reducesMotion_;
    Subscription subscription_;
};

}  // namespace torvane
