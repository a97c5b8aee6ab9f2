#pragma once

#include <QAccessible>
#include <QObject>
#include <QString>

#include <memory>

#include "OS/AccessibilityAnnouncer.hpp"

namespace torvane::os {

// Speaks through the desktop's screen reader. Qt of this generation has no announcement event, so
// the announcer keeps one invisible alert object of its own, a live region: each announcement
// becomes the object's name, and the object reports its name changed and itself shown, which
// AT-SPI screen readers read out as an alert. Texts are spoken in the order given; the priority
// only orders nothing here, as AT-SPI alerts have none. Build on the main thread after the
// application object; `announce` may be called from any thread while the announcer exists.
class QtAccessibilityAnnouncer final : public AccessibilityAnnouncer {
public:
    // Hands an accessibility event to the platform's bridge; Qt's own by default (which drops
    // events while no screen reader listens).
    using Notify = void (*)(QAccessibleEvent* event);

    explicit QtAccessibilityAnnouncer(Notify notify = &QAccessible::updateAccessibility);
    ~QtAccessibilityAnnouncer() override;
    QtAccessibilityAnnouncer(const QtAccessibilityAnnouncer&) = delete;
    QtAccessibilityAnnouncer& operator=(const QtAccessibilityAnnouncer&) = delete;

    void announce(std::string text, int priority) override;

    // The live region a screen reader reads; its accessible role is an alert, its name the latest
    // announcement.
    QObject& liveRegion() const { return *liveRegion_; }

private:
    Notify notify_;
    std::unique_ptr<QObject> liveRegion_;
};

}  // namespace torvane::os
