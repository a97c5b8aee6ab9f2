#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QPalette>
#include <QImage>
#include <QQuickItem>
#include <QQuickView>
#include <QQuickWindow>

#include "App/SettingsViewsPlugins.hpp"
#include "Features/ShortcutReplay/Views/QtShortcutReplayKeystrokePanel.hpp"
#include "Features/ShortcutReplay/Views/ShortcutReplayKeystrokeViewModel.hpp"
#include "OS/Qt/QtPanel.hpp"

namespace torvane::shortcut_replay_keystroke_view_tests {
namespace {

using Part = ShortcutReplayKeystrokePart;
using Role = Part::Role;
using Anchor = ShortcutReplayKeystrokeOverlayAnchor;

const Part command{"55-1048576-Command", "\u2318", Role::modifier};
const Part shift{"56-131072-Shift", "\u21E7", Role::modifier};
const Part c{"transient-0-8-0-c", "C", Role::key};

// Every character 0.6 of the font size wide and the font size high.
Size evenMeasure(const std::string& text, double pointSize) {
    return {0.6 * pointSize * static_cast<double>(text.size()), pointSize};
}

int stepsToRest(ShortcutReplayKeystrokeViewModel& model) {
    for (int step = 1; step <= 300; ++step) {
        if (!model.step()) return step;
    }
    return -1;
}

QVariantMap keycap(const ShortcutReplayKeystrokeViewModel& model, const Part& part) {
    for (const auto& entry : model.keycaps()) {
        const auto map = entry.toMap();
        if (map.value("id").toString() == QString::fromStdString(part.id)) return map;
    }
    return {};
}

TEST(ShortcutReplayKeystrokeViewModelTest, KeycapsFadeInAtTheirPlaceInTheViewsCoordinatesAndFadeOutWhenDismissed) {
    // A screen 1000 high: a 62-pixel font, the row centred on y = 500.
    ShortcutReplayKeystrokeViewModel model(Size{2000, 1000}, Anchor::center, evenMeasure);
    EXPECT_EQ(model.fontPixelSize(), 62);
    model.show({command, c});
    EXPECT_TRUE(model.isAnimating());
    // A new keycap starts invisible, so nothing is drawn yet.
    EXPECT_EQ(model.keycapCount(), 0);
    EXPECT_GT(stepsToRest(model), 5);
    ASSERT_EQ(model.keycapCount(), 2);

    const auto modifier = keycap(model, command);
    const auto key = keycap(model, c);
    const double height = 62 + 2 * 0.24 * 62;
    EXPECT_DOUBLE_EQ(key.value("height").toDouble(), height);
    EXPECT_DOUBLE_EQ(key.value("y").toDouble(), 500 - height / 2);
    EXPECT_DOUBLE_EQ(key.value("scale").toDouble(), 1.0);
    EXPECT_DOUBLE_EQ(key.value("radius").toDouble(), 0.22 * height);
    // The gap between a modifier and a key is 0.22 of the font size.
    EXPECT_NEAR(key.value("x").toDouble() - (modifier.value("x").toDouble() + modifier.value("width").toDouble()), 0.22 * 62,
                1e-9);
    EXPECT_TRUE(modifier.value("isModifier").toBool());
    EXPECT_NEAR(key.value("fillColor").value<QColor>().alphaF(), 0.94, 0.01);

    // At the top the row sits a margin (85 of 1000) below the screen's top edge; the keycaps slide there.
    model.setAnchor(Anchor::top);
    EXPECT_TRUE(model.isAnimating());
    stepsToRest(model);
    EXPECT_NEAR(keycap(model, c).value("y").toDouble(), 85, 0.5);

    model.dismissAll();
    EXPECT_GT(stepsToRest(model), 1);
    EXPECT_EQ(model.keycapCount(), 0);
    EXPECT_TRUE(model.animation().isEmpty());
}

TEST(ShortcutReplayKeystrokeViewModelTest, ColoursFollowTheAppearanceAndTheOpacity) {
    struct Case {
        Role role;
        bool isDark;
        QColor fill;
        double fillAlpha;
        double textAlpha;
    };
    const Case cases[] = {
        {Role::key, true, Qt::white, 0.88, 0.86},
        {Role::modifier, true, Qt::black, 0.68, 0.58},
        {Role::key, false, Qt::white, 0.94, 0.86},
    };
    for (const auto& entry : cases) {
        const auto style = ShortcutReplayKeycapStyle::of(entry.role, entry.isDark);
        EXPECT_EQ(style.fill.rgb(), entry.fill.rgb());
        EXPECT_NEAR(style.fill.alphaF(), entry.fillAlpha, 0.005);
        EXPECT_NEAR(style.text.alphaF(), entry.textAlpha, 0.005);
    }
    // On a dark desktop the key's label is dark on a light cap, the modifier's light on a dark one.
    EXPECT_LT(ShortcutReplayKeycapStyle::of(Role::key, true).text.lightnessF(), 0.2);
    EXPECT_GT(ShortcutReplayKeycapStyle::of(Role::modifier, true).text.lightnessF(), 0.8);

    ShortcutReplayKeystrokeViewModel model(Size{1000, 500}, Anchor::bottom, evenMeasure);
    model.show({shift});
    model.step();
    const double opacity = model.animation().states().at(shift.id).opacity;
    ASSERT_GT(opacity, 0);
    ASSERT_LT(opacity, 1);
    const auto fading = keycap(model, shift);
    EXPECT_NEAR(fading.value("fillColor").value<QColor>().alphaF(), 0.88 * opacity, 0.01);
    model.setDark(true);
    EXPECT_NEAR(keycap(model, shift).value("fillColor").value<QColor>().alphaF(), 0.68 * opacity, 0.01);
    // A short screen: the smallest font and margin, the row a margin above the bottom edge.
    EXPECT_EQ(model.fontPixelSize(), 42);
    EXPECT_NEAR(fading.value("y").toDouble() + fading.value("height").toDouble(), 500 - 80, 1e-9);
}

void settleEvents(int rounds = 40) {
    for (int round = 0; round < rounds; ++round) QCoreApplication::processEvents();
}

// With TORVANE_VIEW_SHOTS set to a folder, saves the frame there.
void shoot(const QImage& frame, const QString& name) {
    const auto folder = qEnvironmentVariable("TORVANE_VIEW_SHOTS");
    if (folder.isEmpty()) return;
    const auto appearance = qEnvironmentVariable("TORVANE_VIEW_APPEARANCE", QStringLiteral("light"));
    frame.save(QDir(folder).filePath(name + "-" + appearance + ".png"));
}

TEST(ShortcutReplayKeystrokePanelTest, ThePanelDrawsTheKeycapsOverAClearScreen) {
    importSettingsViews();
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    // A screenshot of a dark desktop is drawn with a dark palette, as a dark theme hands it over.
    const QPalette original = QGuiApplication::palette();
    const bool dark = qEnvironmentVariable("TORVANE_VIEW_APPEARANCE") == QStringLiteral("dark");
    if (dark) {
        QPalette palette;
        palette.setColor(QPalette::Window, QColor(0x2b, 0x2b, 0x2b));
        palette.setColor(QPalette::WindowText, Qt::white);
        QGuiApplication::setPalette(palette);
    }
    QtShortcutReplayKeystrokePanelFactory factory;
    auto made = factory.makePanel(Rect(0, 0, 900, 500), Anchor::bottom);
    auto& panel = static_cast<QtShortcutReplayKeystrokePanel&>(*made);
    auto* window = panel.window().window();
    ASSERT_NE(window, nullptr);
    for (const auto& error : window->errors()) ADD_FAILURE() << error.toString().toStdString();
    ASSERT_NE(window->rootObject(), nullptr);
    EXPECT_TRUE(panel.window().isVisible());

    made->show({command, shift, c});
    stepsToRest(panel.model());
    // Drawn over a desktop's plain background instead of the clear window's, to be seen.
    const QColor desktop("#5b7fa6");
    window->setColor(desktop);
    settleEvents();
    ASSERT_EQ(panel.model().keycapCount(), 3);
    const auto key = keycap(panel.model(), c);
    const QImage frame = window->grabWindow();
    const QPoint centre(static_cast<int>(key.value("x").toDouble() + 6), static_cast<int>(key.value("y").toDouble() +
                                                                                           key.value("height").toDouble() / 2));
    // The key's cap is drawn, light in both appearances; the screen around the row shows through.
    EXPECT_GT(frame.pixelColor(centre * frame.devicePixelRatio()).lightnessF(), 0.8);
    EXPECT_EQ(frame.pixelColor(QPoint(10, 10)).rgb(), desktop.rgb());
    shoot(frame, QStringLiteral("keystroke-overlay"));

    made->setScreenFrame(Rect(0, 0, 1200, 700));
    stepsToRest(panel.model());
    EXPECT_EQ(panel.window().frame(), Rect(0, 0, 1200, 700));
    EXPECT_EQ(panel.model().fontPixelSize(), 43);
    EXPECT_EQ(panel.model().isDark(), dark) << "the keycaps follow the desktop's appearance";
    made->close();
    EXPECT_FALSE(panel.window().isVisible());
    QGuiApplication::setPalette(original);
}

}  // namespace
}  // namespace torvane::shortcut_replay_keystroke_view_tests
