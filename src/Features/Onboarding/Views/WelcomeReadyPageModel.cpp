/*
 * Holds the content of the welcome's last page and turns its texts and card colors into Qt values
 * each time the page reads them, so a single setContent with its signal refreshes everything.
 */
#include "Features/Onboarding/Views/WelcomeReadyPageModel.hpp"

#include <QVariantMap>

#include "Features/Shared/Views/QtText.hpp"

namespace torvane {

namespace {

QString readyColorName(WelcomeReadyCardColor color) {
    switch (color) {
        case WelcomeReadyCardColor::blue: return QStringLiteral("blue");
        case WelcomeReadyCardColor::green: return QStringLiteral("green");
        // Orange leaves the switch and meets the return below, which also gives a value outside
        // the enumeration a name.
        case WelcomeReadyCardColor::orange: break;
    }
    return QStringLiteral("orange");
}

}  // namespace

void WelcomeReadyPageModel::setContent(WelcomeReadyPageContent content) {
    content_ = std::move(content);
    Q_EMIT changed();
}

QString WelcomeReadyPageModel::subtitle() const { return qText(content_.subtitle); }

QVariantList WelcomeReadyPageModel::cards() const {
    QVariantList cards;
    // The list holds pointers, so the cards are read in place; its order, shortcut first, is the
    // order shown.
    for (const auto* card : {&content_.shortcutCard, &content_.windowFeaturesCard}) {
        cards.append(QVariantMap{{"title", qText(card->title)},
                                 {"detail", qText(card->detail)},
                                 {"symbol", qText(card->systemImage)},
                                 {"color", readyColorName(card->color)}});
    }
    return cards;
}

}  // namespace torvane
