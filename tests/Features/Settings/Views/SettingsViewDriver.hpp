#pragma once

#include <gtest/gtest.h>

#include <QAccessible>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPalette>
#include <QQuickItem>
#include <QQuickView>
#include <QQuickWindow>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace torvane::testing {

// Drives and reads a settings view drawn offscreen, as a keyboard, a mouse and a screen reader
// meet it: keys and clicks, the Tab walk, what is in sight, names and roles, and contrast.
class SettingsViewDriver {
public:
    // The dark palette's test puts the desktop's own palette back.
    void restorePalette() {
        if (originalPalette) QGuiApplication::setPalette(*originalPalette);
        originalPalette.reset();
    }

    // With TORVANE_VIEW_SHOTS set to a folder, saves the window there, named after the page and the desktop's appearance.
    void shoot(const QString& name) {
        const auto folder = qEnvironmentVariable("TORVANE_VIEW_SHOTS");
        if (folder.isEmpty()) return;
        settle();
        const auto appearance = qEnvironmentVariable("TORVANE_VIEW_APPEARANCE", QStringLiteral("light"));
        view->grabWindow().save(QDir(folder).filePath(name + "-" + appearance + ".png"));
    }

    // With TORVANE_VIEW_WALK set to a folder, a walk saves the window at each of its stops there,
    // named after the page, the desktop's appearance and the stop's number, for a person to check
    // that each focused control is on screen with its ring.
    void shootStop(const char* pageName, std::size_t stop) {
        const auto folder = qEnvironmentVariable("TORVANE_VIEW_WALK");
        if (folder.isEmpty()) return;
        const auto appearance = qEnvironmentVariable("TORVANE_VIEW_APPEARANCE", QStringLiteral("light"));
        view->grabWindow().save(QDir(folder).filePath(
            QStringLiteral("%1-%2-%3.png").arg(QString::fromUtf8(pageName), appearance).arg(stop, 2, 10, QLatin1Char('0'))));
    }

    // Brings the window to the front, where a text field takes keys; false when it never came.
    bool activate() {
        view->requestActivate();
        return QTest::qWaitForWindowActive(view.get());
    }
    // Control+Alt+W as an X11 keyboard delivers it, each key down and up, for a recorder.
    void typeControlAltW() {
        sendKey(QEvent::KeyPress, Qt::Key_Control, 37, Qt::NoModifier);
        sendKey(QEvent::KeyPress, Qt::Key_Alt, 64, Qt::ControlModifier);
        sendKey(QEvent::KeyPress, Qt::Key_W, 25, Qt::ControlModifier | Qt::AltModifier, "w");
        sendKey(QEvent::KeyRelease, Qt::Key_W, 25, Qt::ControlModifier | Qt::AltModifier, "w");
        sendKey(QEvent::KeyRelease, Qt::Key_Alt, 64, Qt::ControlModifier | Qt::AltModifier);
        sendKey(QEvent::KeyRelease, Qt::Key_Control, 37, Qt::ControlModifier);
    }
    // The name a screen reader hears for a sheet or another popup, read from the item that holds
    // its content; "(not a dialog)" when that item is missing or not presented as a dialog.
    static std::string dialogName(QObject* popup) {
        auto* background = popup ? popup->property("background").value<QQuickItem*>() : nullptr;
        auto* dialog = background ? QAccessible::queryAccessibleInterface(background->parentItem()) : nullptr;
        if (dialog == nullptr || dialog->role() != QAccessible::Dialog) return "(not a dialog)";
        return dialog->text(QAccessible::Name).toStdString();
    }

    void settle() {
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    }

    // Searched by the visual tree: list delegates and loaded pages hang from their items there.
    QQuickItem* item(const QString& objectName) const { return find(view->rootObject(), objectName); }
    QQuickItem* item(const char* objectName) const { return item(QString::fromUtf8(objectName)); }
    // Below another item.
    static QQuickItem* find(QQuickItem* from, const QString& objectName) {
        if (from == nullptr) return nullptr;
        if (from->objectName() == objectName) return from;
        for (auto* child : from->childItems()) {
            if (auto* found = find(child, objectName)) return found;
        }
        return nullptr;
    }

    // A popup (a menu or a sheet) declared in an item below `from`, by its object name; popups are
    // no items, so they hang from their items as plain children.
    static QObject* popup(QQuickItem* from, const QString& objectName) {
        if (from == nullptr) return nullptr;
        for (auto* child : from->children()) {
            if (child->objectName() == objectName && child->inherits("QQuickPopup")) return child;
        }
        for (auto* child : from->childItems()) {
            if (auto* found = popup(child, objectName)) return found;
        }
        return nullptr;
    }

    void click(QQuickItem* target) {
        ASSERT_NE(target, nullptr);
        const auto center = target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint();
        QTest::mouseClick(view.get(), Qt::LeftButton, {}, center);
        settle();
    }

    // A key as an X11 keyboard delivers it: its XKB key code, its Qt key and the text it types.
    void sendKey(QEvent::Type type, int qtKey, quint32 xkbKeyCode, Qt::KeyboardModifiers modifiers, const QString& text = {}) {
        QKeyEvent event(type, qtKey, modifiers, xkbKeyCode, 0, 0, text);
        QGuiApplication::sendEvent(view.get(), &event);
        settle();
    }
    void pressKey(int qtKey, quint32 xkbKeyCode, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {}) {
        sendKey(QEvent::KeyPress, qtKey, xkbKeyCode, modifiers, text);
        sendKey(QEvent::KeyRelease, qtKey, xkbKeyCode, modifiers, text);
    }

    // The keyboard's walk: the items that take the focus at each Tab (Shift+Tab with `backwards`),
    // until the walk comes round to its first item or `limit` presses.
    std::vector<QQuickItem*> tabChain(bool backwards = false, int limit = 80) {
        std::vector<QQuickItem*> chain;
        for (int press = 0; press < limit; ++press) {
            QTest::keyClick(view.get(), backwards ? Qt::Key_Backtab : Qt::Key_Tab, backwards ? Qt::ShiftModifier : Qt::NoModifier);
            settle();
            auto* focused = view->activeFocusItem();
            if (focused == nullptr || (!chain.empty() && focused == chain.front())) break;
            chain.push_back(focused);
        }
        return chain;
    }
    // The desktop's palette in dark, as a dark theme hands it to the program; the light one comes
    // back after the test.
    void useDarkPalette() {
        if (!originalPalette) originalPalette = QGuiApplication::palette();
        QPalette palette;
        palette.setColor(QPalette::Window, QColor(0x2b, 0x2b, 0x2b));
        palette.setColor(QPalette::WindowText, Qt::white);
        palette.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
        palette.setColor(QPalette::Text, Qt::white);
        palette.setColor(QPalette::Button, QColor(0x3a, 0x3a, 0x3a));
        palette.setColor(QPalette::ButtonText, Qt::white);
        palette.setColor(QPalette::Highlight, QColor(0x0a, 0x84, 0xff));
        palette.setColor(QPalette::HighlightedText, Qt::white);
        QGuiApplication::setPalette(palette);
    }
    // The contrast ratio of a text colour (its alpha laid over the background) against an opaque
    // background, by the relative luminance of sRGB colours: 1 to 21.
    static double contrastRatio(const QColor& text, const QColor& background) {
        const double alpha = text.alphaF();
        const auto over = [alpha](double top, double below) { return top * alpha + below * (1 - alpha); };
        const QColor shown = QColor::fromRgbF(static_cast<float>(over(text.redF(), background.redF())),
                                              static_cast<float>(over(text.greenF(), background.greenF())),
                                              static_cast<float>(over(text.blueF(), background.blueF())));
        const auto luminance = [](const QColor& colour) {
            const auto linear = [](double channel) {
                return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
            };
            return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
        };
        const double lighter = std::max(luminance(shown), luminance(background));
        const double darker = std::min(luminance(shown), luminance(background));
        return (lighter + 0.05) / (darker + 0.05);
    }
    // The colour under an item: the fills of the rectangles around it and of the backgrounds of
    // the controls and popups it sits in (its own, for a text field), the translucent ones laid
    // over the first opaque one.
    QColor backgroundBehind(QQuickItem* target) const {
        std::vector<QColor> layers;
        const auto fillOf = [](QQuickItem* rectangle) {
            return rectangle != nullptr && rectangle->inherits("QQuickRectangle") && rectangle->isVisible()
                       ? rectangle->property("color").value<QColor>()
                       : QColor(Qt::transparent);
        };
        for (auto* at = target; at != nullptr; at = at->parentItem()) {
            for (const QColor& fill : {at == target ? QColor(Qt::transparent) : fillOf(at),
                                       fillOf(at->property("background").value<QQuickItem*>())}) {
                if (fill.alphaF() > 0) layers.push_back(fill);
            }
            if (!layers.empty() && layers.back().alphaF() >= 0.99) break;
        }
        QColor shown = layers.empty() || layers.back().alphaF() < 0.99 ? view->color() : layers.back();
        for (auto layer = layers.rbegin(); layer != layers.rend(); ++layer) {
            const double alpha = layer->alphaF();
            shown = QColor::fromRgbF(static_cast<float>(layer->redF() * alpha + shown.redF() * (1 - alpha)),
                                     static_cast<float>(layer->greenF() * alpha + shown.greenF() * (1 - alpha)),
                                     static_cast<float>(layer->blueF() * alpha + shown.blueF() * (1 - alpha)));
        }
        return shown;
    }
    // How a text item, or a text field's prompt, reads against what lies under it.
    double contrastOf(QQuickItem* text) const {
        const bool isField = text->inherits("QQuickTextInput") || text->inherits("QQuickTextEdit");
        const QColor colour = text->property(isField ? "placeholderTextColor" : "color").value<QColor>();
        return contrastRatio(colour, backgroundBehind(text));
    }

    // The colour drawn at a point of an item, on a fresh frame.
    QColor colourAt(QQuickItem* target, QPointF point) {
        const QImage frame = view->grabWindow();
        const QPoint at = target->mapToScene(point).toPoint() * frame.devicePixelRatio();
        return frame.pixelColor(at);
    }

    // The page's stops of a whole Tab walk round the window, in order. Each stop, in the page or
    // out of it, must carry a name for a screen reader, show a focus ring and be in sight (the
    // page scrolls to it) while it has the focus, and the page's stops must come in reading order
    // (top to bottom, a row's controls side by side); Shift+Tab must walk the same number of
    // stops back, each again in sight. Links, which all look alike, never share a name, and the
    // page's headings are named.
    // With `wholeChain`, every stop of the walk, in the page or out of it.
    std::vector<QQuickItem*> walkPage(const char* pageName, std::vector<QQuickItem*>* wholeChain = nullptr) {
        EXPECT_TRUE(activate());
        QQuickItem* page = item(pageName);
        EXPECT_NE(page, nullptr) << pageName;
        if (page == nullptr) return {};
        for (auto* heading : unnamedHeadings(page)) ADD_FAILURE() << describe(heading) << " is a heading without a name";
        std::vector<QQuickItem*> chain;
        std::vector<double> readingY;
        for (int press = 0; press < 120; ++press) {
            QTest::keyClick(view.get(), Qt::Key_Tab);
            settle();
            auto* focused = view->activeFocusItem();
            if (focused == nullptr || (!chain.empty() && focused == chain.front())) break;
            chain.push_back(focused);
            readingY.push_back(contentY(focused));
            EXPECT_FALSE(accessibleName(focused).isEmpty()) << describe(focused) << " has no name";
            // The sidebar's list rings its selected row, whichever of its rows holds the focus.
            auto* list = item("sidebarList");
            EXPECT_TRUE(showsFocusRing(list && list->isAncestorOf(focused) ? list : focused))
                << describe(focused) << " shows no focus ring";
            EXPECT_TRUE(isInSight(focused)) << describe(focused) << " has the focus out of sight";
            shootStop(pageName, chain.size());
        }
        std::vector<QQuickItem*> stops;
        double lastY = -1;
        for (std::size_t at = 0; at < chain.size(); ++at) {
            auto* focused = chain[at];
            if (!page->isAncestorOf(focused)) continue;
            stops.push_back(focused);
            EXPECT_GE(readingY[at], lastY - 16) << describe(focused) << " breaks the reading order";
            lastY = std::max(lastY, readingY[at]);
        }
        for (std::size_t at = 0; at < stops.size(); ++at) {
            for (std::size_t other = at + 1; other < stops.size(); ++other) {
                if (accessibleRole(stops[at]) != QAccessible::Link || accessibleRole(stops[other]) != QAccessible::Link) continue;
                EXPECT_NE(accessibleName(stops[at]), accessibleName(stops[other]))
                    << describe(stops[at]) << " and " << describe(stops[other]) << " read alike";
            }
        }
        std::vector<QQuickItem*> backwards;
        for (int press = 0; press < 120; ++press) {
            QTest::keyClick(view.get(), Qt::Key_Backtab, Qt::ShiftModifier);
            settle();
            auto* focused = view->activeFocusItem();
            if (focused == nullptr || (!backwards.empty() && focused == backwards.front())) break;
            backwards.push_back(focused);
            EXPECT_TRUE(isInSight(focused)) << describe(focused) << " has the focus out of sight going back";
        }
        EXPECT_EQ(backwards.size(), chain.size()) << "Shift+Tab walks the same controls";
        if (wholeChain) *wholeChain = chain;
        return stops;
    }
    // Where an item stands on its page from the top, whatever the page's scrolling: its middle in
    // the window as if every scrolling area around it were scrolled to its top.
    static double contentY(QQuickItem* target) {
        double y = target->mapToScene(QPointF(0, target->height() / 2)).y();
        for (auto* at = target->parentItem(); at != nullptr; at = at->parentItem()) {
            if (at->inherits("QQuickFlickable")) y += at->property("contentY").toDouble() - at->property("originY").toDouble();
        }
        return y;
    }
    // Whether the item is drawn whole inside the window and inside every clipping item around it
    // (a scrolling page clips what lies above or below its view).
    bool isInSight(QQuickItem* target) const {
        const QRectF drawn = target->mapRectToScene(QRectF(0, 0, target->width(), target->height())).adjusted(1, 1, -1, -1);
        if (!QRectF(0, 0, view->width(), view->height()).contains(drawn)) return false;
        for (auto* at = target->parentItem(); at != nullptr; at = at->parentItem()) {
            if (at->clip() && !at->mapRectToScene(QRectF(0, 0, at->width(), at->height())).contains(drawn)) return false;
        }
        return true;
    }
    // The visible items below `from` that a screen reader reads as headings but cannot name.
    static std::vector<QQuickItem*> unnamedHeadings(QQuickItem* from) {
        std::vector<QQuickItem*> found;
        if (from == nullptr || !from->isVisible()) return found;
        if (accessibleRole(from) == QAccessible::Heading && accessibleName(from).isEmpty()) found.push_back(from);
        for (auto* child : from->childItems()) std::ranges::move(unnamedHeadings(child), std::back_inserter(found));
        return found;
    }
    // The controls a mouse user can use on the page (buttons, text fields, items that take
    // clicks), each of which a keyboard user must reach too: by the items that take the focus at
    // its Tab stops, the control itself, one around it or one inside it.
    std::vector<QQuickItem*> unreachedControls(const char* pageName, const std::vector<QQuickItem*>& stops) const {
        std::vector<QQuickItem*> controls;
        collectControls(item(pageName), controls);
        std::vector<QQuickItem*> unreached;
        for (auto* control : controls) {
            const bool reached = std::ranges::any_of(stops, [control](QQuickItem* stop) {
                return stop == control || stop->isAncestorOf(control) || control->isAncestorOf(stop);
            });
            if (!reached) unreached.push_back(control);
        }
        return unreached;
    }
    static void collectControls(QQuickItem* from, std::vector<QQuickItem*>& controls) {
        if (from == nullptr || !from->isVisible() || !from->isEnabled()) return;
        const bool editable = (from->inherits("QQuickTextInput") || from->inherits("QQuickTextEdit")) &&
                              !from->property("readOnly").toBool();
        if (from->inherits("QQuickAbstractButton") || editable) {
            controls.push_back(from);
            return;
        }
        // A mouse area's own "enabled" (which the item's does not reflect) says whether it takes clicks.
        if (from->inherits("QQuickMouseArea") && from->parentItem() != nullptr && from->property("acceptedButtons").toInt() != 0) {
            if (from->property("enabled").toBool()) controls.push_back(from->parentItem());
            return;
        }
        for (auto* child : from->childItems()) collectControls(child, controls);
    }

    // `walkPage`, with every control of the page among its stops.
    std::vector<QQuickItem*> walkEveryControl(const char* pageName) {
        const auto stops = walkPage(pageName);
        std::string reached;
        for (auto* stop : stops) reached += "\n  " + describe(stop);
        for (auto* missed : unreachedControls(pageName, stops)) ADD_FAILURE() << describe(missed) << " is not reached:" << reached;
        return stops;
    }

    // The first stop with that screen-reader name.
    static QQuickItem* stopNamed(const std::vector<QQuickItem*>& stops, const QString& name) {
        for (auto* stop : stops) {
            if (accessibleName(stop) == name) return stop;
        }
        return nullptr;
    }
    static int countRole(const std::vector<QQuickItem*>& stops, QAccessible::Role role) {
        return static_cast<int>(std::ranges::count_if(stops, [role](QQuickItem* stop) { return accessibleRole(stop) == role; }));
    }

    // Tabs (Shift+Tabs with `backwards`) until `target` has the focus; false when the walk never reaches it.
    bool focusByTab(QQuickItem* target, bool backwards = false, int limit = 80) {
        for (int press = 0; press < limit && view->activeFocusItem() != target; ++press) {
            QTest::keyClick(view.get(), backwards ? Qt::Key_Backtab : Qt::Key_Tab, backwards ? Qt::ShiftModifier : Qt::NoModifier);
            settle();
        }
        return view->activeFocusItem() == target;
    }
    // What a screen reader reads of an item.
    static QString accessibleName(QQuickItem* target) {
        auto* interface = QAccessible::queryAccessibleInterface(target);
        return interface ? interface->text(QAccessible::Name) : QString();
    }
    static QString accessibleDescription(QQuickItem* target) {
        auto* interface = QAccessible::queryAccessibleInterface(target);
        return interface ? interface->text(QAccessible::Description) : QString();
    }
    static QAccessible::Role accessibleRole(QQuickItem* target) {
        auto* interface = QAccessible::queryAccessibleInterface(target);
        return interface ? interface->role() : QAccessible::NoRole;
    }
    // Whether the focus ring is drawn on or in the item; a text field shows its caret and its
    // accent border instead.
    static bool showsFocusRing(QQuickItem* target) {
        if (target == nullptr) return false;
        if ((target->inherits("QQuickTextInput") || target->inherits("QQuickTextEdit")) &&
            target->property("cursorVisible").toBool()) {
            return true;
        }
        if (target->objectName() == QStringLiteral("focusRing")) return target->isVisible() && target->opacity() > 0;
        for (auto* child : target->childItems()) {
            if (showsFocusRing(child)) return true;
        }
        return false;
    }
    // The item the name lives on: an item itself, else the nearest ancestor with an object name.
    static std::string describe(QQuickItem* target) {
        for (auto* at = target; at != nullptr; at = at->parentItem()) {
            if (!at->objectName().isEmpty()) return (at->objectName() + " (" + accessibleName(target) + ")").toStdString();
        }
        return accessibleName(target).toStdString();
    }


    std::unique_ptr<QQuickView> view;
    std::optional<QPalette> originalPalette;
};

}  // namespace torvane::testing
