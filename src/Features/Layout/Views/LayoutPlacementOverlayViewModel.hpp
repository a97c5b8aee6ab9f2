#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>

#include "Features/Layout/LayoutPlacementOverlayMetrics.hpp"
#include "Features/Layout/LayoutPlacementPresentationModel.hpp"
#include "Foundation/Subscription.hpp"
#include "Settings/ShortcutNaming.hpp"

namespace torvane {

namespace os {
class AccessibilityAnnouncer;
}

// Everything the overlay's views show, derived from the presentation model: the host's transition,
// the board with its regions, placements, selection and badges, the pill and the strip. It speaks
// the overlay's state to assistive technologies (opened, selection changed, awaiting an app), never
// repeating its last text. Main thread.
class LayoutPlacementOverlayViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the panel factory.")
    Q_PROPERTY(bool isCard READ isCard NOTIFY changed)
    Q_PROPERTY(bool isVisible READ isVisible NOTIFY changed)
    Q_PROPERTY(double hostScale READ hostScale NOTIFY changed)
    Q_PROPERTY(double hostOffsetY READ hostOffsetY NOTIFY changed)
    Q_PROPERTY(double hostOpacity READ hostOpacity NOTIFY changed)
    Q_PROPERTY(int transitionDuration READ transitionDuration NOTIFY changed)
    Q_PROPERTY(bool transitionIsSpring READ transitionIsSpring NOTIFY changed)
    Q_PROPERTY(int stateAnimationDuration READ stateAnimationDuration NOTIFY changed)
    Q_PROPERTY(double boardWidth READ boardWidth NOTIFY changed)
    Q_PROPERTY(double boardHeight READ boardHeight NOTIFY changed)
    Q_PROPERTY(QVariantMap shape READ shape NOTIFY changed)
    Q_PROPERTY(QVariantList freeRegions READ freeRegions NOTIFY changed)
    Q_PROPERTY(QVariantList placements READ placements NOTIFY changed)
    Q_PROPERTY(QVariantMap selection READ selection NOTIFY changed)
    Q_PROPERTY(QVariantMap badge READ badge NOTIFY changed)
    Q_PROPERTY(QVariantMap placeholder READ placeholder NOTIFY changed)
    Q_PROPERTY(QVariantMap pill READ pill NOTIFY changed)
    Q_PROPERTY(QVariantList stripRows READ stripRows NOTIFY changed)
    Q_PROPERTY(QString stripSpokenText READ stripSpokenText NOTIFY changed)
    Q_PROPERTY(bool reducesMotion READ reducesMotion NOTIFY changed)

public:
    // `announcer` may be none: nothing is spoken. `naming` writes the strip's shortcut chips.
    LayoutPlacementOverlayViewModel(std::shared_ptr<LayoutPlacementPresentationModel> model,
                                    os::AccessibilityAnnouncer* announcer, bool reducesMotion,
                                    ShortcutNaming naming = {}, QObject* parent = nullptr);

    bool isCard() const;
    bool isVisible() const;
    double hostScale() const;
    double hostOffsetY() const;
    double hostOpacity() const;
    // The show transition while hidden, the hide transition while shown, in milliseconds.
    int transitionDuration() const;
    bool transitionIsSpring() const;
    // The spring of state changes; 0 while motion is reduced.
    int stateAnimationDuration() const;
    double boardWidth() const;
    double boardHeight() const;
    QVariantMap shape() const;
    QVariantList freeRegions() const;
    QVariantList placements() const;
    QVariantMap selection() const;
    QVariantMap badge() const;
    QVariantMap placeholder() const;
    QVariantMap pill() const;
    QVariantList stripRows() const;
    QString stripSpokenText() const;
    bool reducesMotion() const { return reducesMotion_; }

    // A colour of the overlay's palette by its name ("regionFill", "keyCapBorder", …).
    Q_INVOKABLE QColor paletteColor(const QString& name, bool isDark) const;
    // The remembered badge's layout ("verticalCard", "horizontalCard", "iconOnly") for the ideal
    // sizes of its two cards.
    Q_INVOKABLE QString rememberedBadgeLayout(double maxWidth, double maxHeight, double verticalWidth,
                                              double verticalHeight, double horizontalWidth, double horizontalHeight) const;
    Q_INVOKABLE double rememberedBadgeIconSide(double maxWidth, double maxHeight) const;

Q_SIGNALS:
    void changed();

private:
    void stateChanged();
    void announce(std::string text);
    const LayoutPlacementOverlayState& state() const { return model_->state(); }

    std::shared_ptr<LayoutPlacementPresentationModel> model_;
    os::AccessibilityAnnouncer* announcer_;
    bool reducesMotion_;
    ShortcutNaming naming_;
    LayoutPlacementAnnouncementFilter announcements_;
    LayoutPlacementSelection lastSelection_;
    bool lastAwaiting_ = false;
    Subscription stateSubscription_;
    Subscription phaseSubscription_;
};

}  // namespace torvane
