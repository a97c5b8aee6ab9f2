#include "OS/Qt/QtAccessibilityAnnouncer.hpp"

#include <QAccessible>
#include <QAccessibleObject>
#include <QCoreApplication>
#include <QMetaObject>

namespace torvane::os {

namespace {

// The live region's object: it holds the text being spoken.
class LiveRegion final : public QObject {
public:
    QString text;
};

// What a screen reader sees of the live region: an alert, named by the text, in the
// application's tree but never focusable or drawn.
class LiveRegionInterface final : public QAccessibleObject {
public:
    explicit LiveRegionInterface(LiveRegion* region) : QAccessibleObject(region) {}

    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(qApp); }
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessible::Role role() const override { return QAccessible::AlertMessage; }
    QAccessible::State state() const override {
        QAccessible::State state;
        state.readOnly = true;
        return state;
    }
    QString text(QAccessible::Text kind) const override {
        auto* region = static_cast<LiveRegion*>(object());
        return kind == QAccessible::Name && region != nullptr ? region->text : QString();
    }
};

void speak(LiveRegion& region, const QString& text, QtAccessibilityAnnouncer::Notify notify) {
    region.text = text;
    QAccessibleEvent named(&region, QAccessible::NameChanged);
    notify(&named);
    QAccessibleEvent shown(&region, QAccessible::ObjectShow);
    notify(&shown);
}

}  // namespace

QtAccessibilityAnnouncer::QtAccessibilityAnnouncer(Notify notify) : notify_(notify) {
    auto region = std::make_unique<LiveRegion>();
    region->setObjectName(QStringLiteral("announcements"));
    // Registered by hand, so that Qt finds this interface for the object instead of a plain one.
    QAccessible::registerAccessibleInterface(new LiveRegionInterface(region.get()));
    liveRegion_ = std::move(region);
}

// Qt drops the interface with its object.
QtAccessibilityAnnouncer::~QtAccessibilityAnnouncer() = default;

void QtAccessibilityAnnouncer::announce(std::string text, int /*priority*/) {
    auto* region = static_cast<LiveRegion*>(liveRegion_.get());
    // Accessibility events are sent on the object's own (the main) thread.
    QMetaObject::invokeMethod(
        region, [region, notify = notify_, text = QString::fromStdString(text)] { speak(*region, text, notify); },
        Qt::AutoConnection);
}

}  // namespace torvane::os
