/*
 * Exposes the C++ design tokens to QML as two singletons, Spacing and CornerRadius, so that views
 * and C++ code can share one set of values. Each property reads through a getter that passes its
 * token to points; no number is written down here. The properties are CONSTANT and have no change
 * signal, so a token must keep its value while the program runs.
 */
#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include "Features/Settings/SettingsDesignTokens.hpp"

namespace torvane {

// The spacing tokens for the views, in points.
class SpacingTokens : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Spacing)
    QML_SINGLETON
    Q_PROPERTY(double noSpacing READ noSpacing CONSTANT)
    Q_PROPERTY(double micro READ micro CONSTANT)
    Q_PROPERTY(double tiny READ tiny CONSTANT)
    Q_PROPERTY(double extraSmall READ extraSmall CONSTANT)
    Q_PROPERTY(double small READ small CONSTANT)
    Q_PROPERTY(double medium READ medium CONSTANT)
    Q_PROPERTY(double large READ large CONSTANT)
    Q_PROPERTY(double extraLarge READ extraLarge CONSTANT)
    Q_PROPERTY(double extraExtraLarge READ extraExtraLarge CONSTANT)
    Q_PROPERTY(double extraExtraExtraLarge READ extraExtraExtraLarge CONSTANT)
    Q_PROPERTY(double section READ section CONSTANT)
    Q_PROPERTY(double page READ page CONSTANT)
    Q_PROPERTY(double pageWide READ pageWide CONSTANT)

public:
    using QObject::QObject;
    // In these getters Spacing names the C++ tokens, while in QML the same word names this class.
    double noSpacing() const { return points(Spacing::noSpacing); }
    double micro() const { return points(Spacing::micro); }
    double tiny() const { return points(Spacing::tiny); }
    double extraSmall() const { return points(Spacing::extraSmall); }
    double small() const { return points(Spacing::small); }
    double medium() const { return points(Spacing::medium); }
    double large() const { return points(Spacing::large); }
    double extraLarge() const { return points(Spacing::extraLarge); }
    double extraExtraLarge() const { return points(Spacing::extraExtraLarge); }
    double extraExtraExtraLarge() const { return points(Spacing::extraExtraExtraLarge); }
    double section() const { return points(Spacing::section); }
    double page() const { return points(Spacing::page); }
    // A new token needs both a getter and a Q_PROPERTY: the getters aren't invokable, so QML
    // reaches them through the properties alone.
    double pageWide() const { return points(Spacing::pageWide); }
};

// The corner radius tokens for the views, in points.
class CornerRadiusTokens : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(CornerRadius)
    QML_SINGLETON
    Q_PROPERTY(double none READ none CONSTANT)
    Q_PROPERTY(double extraSmall READ extraSmall CONSTANT)
    Q_PROPERTY(double small READ small CONSTANT)
    Q_PROPERTY(double medium READ medium CONSTANT)
    Q_PROPERTY(double large READ large CONSTANT)
    Q_PROPERTY(double extraLarge READ extraLarge CONSTANT)
    Q_PROPERTY(double extraExtraLarge READ extraExtraLarge CONSTANT)

public:
    using QObject::QObject;
    // Several names, such as small and large, also exist among the spacing tokens but read a
    // different set here: CornerRadius.small and Spacing.small are separate values and may differ.
    double none() const { return points(CornerRadius::none); }
    double extraSmall() const { return points(CornerRadius::extraSmall); }
    double small() const { return points(CornerRadius::small); }
    double medium() const { return points(CornerRadius::medium); }
    double large() const { return points(CornerRadius::large); }
    double extraLarge() const { return points(CornerRadius::extraLarge); }
    double extraExtraLarge() const { return points(CornerRadius::extraExtraLarge); }
};

}  // namespace torvane
