// Draws each on-screen panel in the presentations a user meets and saves it as a PNG, laid over a
// plain desktop background, for a person to look at: `torvane_panel_gallery <folder> <suffix>`.
// The screenshot script runs it on a virtual display, once per desktop appearance.

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QQuickView>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "App/SettingsViewsPlugins.hpp"
#include "Features/Layout/FocusedWindowFlashModel.hpp"
#include "Features/Layout/LayoutPlacementPresentationModel.hpp"
#include "Features/Layout/TransientShortcutNoticeLayout.hpp"
#include "Features/Layout/TransientShortcutNoticeModel.hpp"
#include "Features/Layout/Views/QtOnScreenPanelFactory.hpp"
#include "Features/Shared/Views/SymbolIcons.hpp"
#include "OS/Qt/QtPanel.hpp"
#include "OS/RecordingAccessibilityAnnouncer.hpp"

using namespace torvane;

namespace {

void settle(int milliseconds) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// The panel over a plain background, as it would sit on a desktop.
void save(const std::shared_ptr<os::Panel>& panel, const QString& path) {
    auto* window = static_cast<os::QtPanel*>(panel.get())->window();
    settle(700);
    const QImage content = window->grabWindow();
    QImage shot(content.size(), QImage::Format_ARGB32);
    QPainter painter(&shot);
    QLinearGradient background(0, 0, shot.width(), shot.height());
    background.setColorAt(0, QColor("#5b7fa6"));
    background.setColorAt(1, QColor("#a7b59a"));
    painter.fillRect(shot.rect(), background);
    painter.drawImage(0, 0, content);
    painter.end();
    shot.save(path);
    std::printf("saved %s\n", qPrintable(path));
}

LayoutPlacementNode tree(std::vector<LayoutPlacementNode> children) {
    return LayoutPlacementNode::split(LayoutPlacementAxis::horizontal, std::move(children));
}

LayoutPlacementOverlayState baseState() {
    LayoutPlacementOverlayState state;
    state.context = {Rect(0, 0, 1088, 608), WindowLayoutGap::standard};
    state.target = {"Notes", "", Uuid::random()};
    return state;
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: torvane_panel_gallery <folder> <suffix>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QString suffix = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(folder);
    importSettingsViews();
    SymbolIcons::loadIconFont();
    os::RecordingAccessibilityAnnouncer announcer;
    // Shortcuts written as the program writes them on an X desktop ("Super+Backspace").
    QtOnScreenPanelFactory factory(&announcer, [] { return false; }, ShortcutNaming{ShortcutNamingStyle::desktopNames});
    const auto path = [&](const char* name) { return folder + "/" + name + "-" + suffix + ".png"; };

    const auto overlay = [&](LayoutPlacementOverlayState state, const char* name) {
        auto model = std::make_shared<LayoutPlacementPresentationModel>(std::move(state));
        const Rect content = model->state().contentFrame();
        const Rect frame = model->state().effectiveAppearance() == QuickLayoutAppearance::overlay
                               ? Rect(content.minX() - 96, content.minY() - 96, content.width() + 192, content.height() + 192)
                               : Rect(content.minX(), content.minY() + 42, content.width(), 430);
        auto panel = factory.makeOverlayPanel(frame, model);
        panel->orderFront();
        model->setPhase(LayoutPlacementTransitionPhase::visible);
        save(panel, path(name));
        panel->close();
    };

    // A fresh board: one region, the window's name and icon in it.
    overlay(baseState(), "overlay-fresh");

    // A split selection: the left half selected of a layout split in three.
    auto split = baseState();
    split.selection.root = tree({LayoutPlacementNode::region(0), LayoutPlacementNode::split(LayoutPlacementAxis::vertical,
                                                                                            {LayoutPlacementNode::region(1),
                                                                                             LayoutPlacementNode::region(2)})});
    split.selection.selectedRegionID = 0;
    split.selection.nextRegionID = 3;
    split.hasStartedLayoutSelection = true;
    split.canAdvanceToNextDisplay = true;
    overlay(split, "overlay-split");

    // Awaiting an app: the placeholder in the selected region.
    auto awaiting = split;
    awaiting.isAwaitingAppSelection = true;
    overlay(awaiting, "overlay-choose-app");

    // A workspace being built in the Layout Creator: two windows placed, the focused one to add.
    auto workspace = split;
    workspace.isLayoutCreatorSession = true;
    workspace.isAwaitingAppSelection = true;
    workspace.layoutCreatorPlacedWindowCount = 2;
    workspace.selection.selectedRegionID = 0;
    workspace.focusedPreviewTarget = LayoutPlacementTarget{"Terminal", "", Uuid::random()};
    workspace.rememberedPlacements = {{Uuid::random(), "Browser", "", {1}}, {Uuid::random(), "Mail", "", {2}}};
    overlay(workspace, "overlay-workspace");

    // The overlay notice.
    {
        const LayoutPlacementNotice notice{"Window cannot fit that region", SymbolImageSource::system("exclamationmark.triangle.fill"), 600};
        const Size size = factory.overlayNoticeFittingSize(notice);
        auto panel = factory.makeOverlayNoticePanel(Rect(0, 0, std::ceil(size.width), std::ceil(size.height)), notice);
        panel->orderFront();
        save(panel, path("overlay-notice"));
    }

    // The transient notice round a focused window, and alone at the bottom of the screen.
    {
        auto model = std::make_shared<TransientShortcutNoticeModel>();
        const auto layout = transientNoticeFocusedWindowLayout(Rect(200, 150, 500, 300), {});
        model->setHostSize(layout.frame.size);
        model->setMaximumWidth(layout.maximumWidth);
        model->setFocusedWindowBorderRect(layout.focusedWindowBorderRect);
        model->setContent({"%@ temporarily opens %@", {"Hyper-K", "Notes"},
                           TransientShortcutNoticeHighlightLayout::localizedPlaceholder, TransientShortcutNoticeRole::success()},
                          false);
        auto panel = factory.makeTransientNoticePanel(layout.frame, model);
        panel->orderFront();
        save(panel, path("transient-notice-window"));
        panel->close();
        const auto strip = transientNoticeDefaultLayout({}, {});
        model->setHostSize({900, strip.frame.height()});
        model->setMaximumWidth(844);
        model->setFocusedWindowBorderRect(std::nullopt);
        model->setContent({"Could not open", {"Safari"}, TransientShortcutNoticeHighlightLayout::trailing,
                           TransientShortcutNoticeRole::warning("hand.raised")},
                          false);
        auto alone = factory.makeTransientNoticePanel(Rect(0, 36, 900, strip.frame.height()), model);
        alone->orderFront();
        save(alone, path("transient-notice"));
    }

    // The flash round a window just focused, at its brightest.
    {
        auto model = std::make_shared<FocusedWindowFlashModel>(FocusedWindowFlashStyle::focused);
        auto panel = factory.makeFlashPanel(Rect(0, 0, 524, 324), model);
        panel->orderFront();
        model->setVisible(true);
        save(panel, path("focused-window-flash"));
    }
    return 0;
}
