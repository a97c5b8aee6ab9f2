// Shows the program's on-screen panels on an X server for the tests of the real desktop, through
// the same controllers, factories and views the program uses and with the compositing manager
// followed as the program follows it, when told to on standard input; it answers on standard
// output, one line per command:
//
//   show keystrokes-replay <key>   the keystroke overlay of a replay, the key down       -> shown <panel>
//   show keystrokes-always         the always-on keystroke overlay, no key down          -> shown <panel>
//   key <key>                      a short press shown on the keystroke overlay          -> ok
//   show regression <title...>     the regression input overlay naming a case            -> shown <panel>
//   title <title...>               the running case's new title                          -> ok
//   show board | show card         the Quick Layout overlay, full screen or as a card    -> shown <panel>
//   show notice <message...>       the overlay notice                                    -> shown <panel>
//   show transient <title...>      the transient notice round a window                   -> shown <panel>
//   show flash                     the focused-window flash round a window               -> shown <panel>
//   state <kind>                   the panel as it stands now                            -> <panel>
//   hide <kind>                    takes the panel away as its controller does           -> ok
//   compositing                    whether a compositing manager is followed as running  -> yes | no
//   quit                                                                                 -> bye
//
// <panel> is "<window> translucent|opaque <x> <y> <width> <height> ..." : the X window, its look
// and the rectangles its content covers, in root coordinates (for the full-screen board and the
// always-on overlay without a key, none). <kind> names what "show" showed, "keystrokes" for both
// keystroke overlays. It starts with "ready <pid>"; "--dark" draws the dark appearance. Time stands
// still for the controllers (a manual clock): a flash or a notice stays until told otherwise.

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QPalette>
#include <QQuickView>
#include <QSocketNotifier>
#include <QTimer>

#include <unistd.h>
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "Features/Layout/FocusedWindowFlashPanelController.hpp"
#include "Features/Layout/LayoutPlacementPanelController.hpp"
#include "Features/Layout/TransientNoticePresenter.hpp"
#include "Features/Layout/Views/QtOnScreenPanelFactory.hpp"
#include "Features/Regression/RegressionInputOverlayPresenter.hpp"
#include "Features/Regression/Views/QtRegressionInputOverlayPanelFactory.hpp"
#include "Features/Shared/Views/SymbolIcons.hpp"
#include "Features/ShortcutReplay/ShortcutReplayKeystrokeOverlayController.hpp"
#include "Features/ShortcutReplay/Views/QtShortcutReplayKeystrokePanel.hpp"
#include "Foundation/ManualClock.hpp"
#include "Foundation/ManualExecutor.hpp"
#include "OS/Qt/QtPanel.hpp"
#include "OS/RecordingAccessibilityAnnouncer.hpp"
#include "OS/X11/X11Compositing.hpp"
#include "OS/X11/X11Desktop.hpp"
#include "App/SettingsViewsPlugins.hpp"

using namespace torvane;

namespace {

// Each answer waits until the X server has taken in what Qt asked of it (a round trip on Qt's own
// connection), so what the test then sees of the windows is what the command did.
void say(const std::string& line) {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (auto* connection = x11 ? x11->connection() : nullptr) {
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    }
    std::cout << line << std::endl;
}

// The rest of the line, without the spaces before it.
std::string rest(std::istringstream& words) {
    std::string text;
    std::getline(words >> std::ws, text);
    return text;
}

// Remembers the keystroke panel it makes, so its window can be told.
class RememberingKeystrokePanels final : public ShortcutReplayKeystrokePanelFactory {
public:
    explicit RememberingKeystrokePanels(os::Compositing& compositing) : factory_(&compositing) {}

    std::unique_ptr<ShortcutReplayKeystrokePanel> makePanel(const Rect& screenFrame,
                                                            ShortcutReplayKeystrokeOverlayAnchor anchor) override {
        auto panel = factory_.makePanel(screenFrame, anchor);
        last = static_cast<QtShortcutReplayKeystrokePanel*>(panel.get());
        return panel;
    }

    QtShortcutReplayKeystrokePanel* last = nullptr;

private:
    QtShortcutReplayKeystrokePanelFactory factory_;
};

std::string describe(const os::QtPanel* panel) {
    if (panel == nullptr) return "none";
    auto* window = panel->window();
    std::string line = std::to_string(window->winId()) + (panel->isTranslucent() ? " translucent" : " opaque");
    const QPoint origin = window->geometry().topLeft();
    for (const QRect& rect : panel->contentRegion()) {
        const QRect root = rect.translated(origin);
        line += " " + std::to_string(root.x()) + " " + std::to_string(root.y()) + " " + std::to_string(root.width()) + " " +
                std::to_string(root.height());
    }
    return line;
}

os::QtPanel* qtPanel(const std::shared_ptr<os::Panel>& panel) { return dynamic_cast<os::QtPanel*>(panel.get()); }

LayoutPlacementOverlayState overlayState(const Rect& screen, QuickLayoutAppearance appearance) {
    LayoutPlacementOverlayState state;
    state.context = {screen, WindowLayoutGap::standard};
    state.target = {"Notes", "", Uuid::random()};
    state.appearance = appearance;
    state.selection.root = LayoutPlacementNode::split(
        LayoutPlacementAxis::horizontal, {LayoutPlacementNode::region(0), LayoutPlacementNode::region(1)});
    state.selection.selectedRegionID = 0;
    state.selection.nextRegionID = 2;
    state.hasStartedLayoutSelection = true;
    return state;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QSG_RENDER_LOOP")) qputenv("QSG_RENDER_LOOP", "basic");
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND")) qputenv("QT_QUICK_BACKEND", "software");
    QGuiApplication application(argc, argv);
    const bool dark = QCoreApplication::arguments().contains(QStringLiteral("--dark"));
    if (dark) {
        QPalette palette = QGuiApplication::palette();
        palette.setColor(QPalette::Window, QColor(0x2b, 0x2b, 0x2e));
        palette.setColor(QPalette::WindowText, QColor(0xee, 0xee, 0xf0));
        palette.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x20));
        palette.setColor(QPalette::Text, QColor(0xee, 0xee, 0xf0));
        palette.setColor(QPalette::Button, QColor(0x3a, 0x3a, 0x3d));
        palette.setColor(QPalette::ButtonText, QColor(0xee, 0xee, 0xf0));
        QGuiApplication::setPalette(palette);
    }
    importSettingsViews();
    SymbolIcons::loadIconFont();

    ManualExecutor executor;
    ManualClock clock(executor);
    const TaskContext context(executor, clock);
    const char* display = std::getenv("DISPLAY");
    auto opened = os::X11Desktop::open(clock, executor,
                                       os::X11DesktopOptions{.displayName = display ? display : "",
                                                             .dataDirectories = {},
                                                             .homeDirectory = QDir::homePath().toStdString(),
                                                             .ownProcess = ::getpid()});
    if (!opened) {
        std::fprintf(stderr, "torvane-x11-panel-client: %s\n", opened.error().c_str());
        return 1;
    }
    auto& desktop = **opened;
    os::X11Compositing compositing(desktop.connection(), executor);
    QSocketNotifier events(desktop.connection().fileDescriptor(), QSocketNotifier::Read);
    QObject::connect(&events, &QSocketNotifier::activated, [&] { desktop.processEvents(); });
    // The controllers' work runs on the manual executor, which the event loop drains; time stands.
    QTimer pump;
    QObject::connect(&pump, &QTimer::timeout, [&] {
        desktop.catchUp();
        executor.runUntilIdle();
        clock.advance(Duration::zero());
    });
    pump.start(5);

    os::RecordingAccessibilityAnnouncer announcer;
    QtOnScreenPanelFactory panels(&announcer, [] { return false; }, ShortcutNaming{ShortcutNamingStyle::desktopNames},
                                  &compositing);
    LayoutPlacementPanelController overlay(context, panels);
    FocusedWindowFlashPanelController flash(context, panels);
    TransientNoticePresenter notices(TransientNoticePresenter::Dependencies{context, panels, desktop.screens(), announcer}, true);
    RememberingKeystrokePanels keystrokePanels(compositing);
    FocusedWindowScreenResolver resolver(desktop.accessibility(), desktop.screens());
    ShortcutReplayKeystrokeOverlayController keystrokes(ShortcutReplayKeystrokeOverlayController::Dependencies{
        .panels = keystrokePanels,
        .accessibility = desktop.accessibility(),
        .screens = desktop.screens(),
        .focusedWindowScreenResolver = resolver,
        .isAccessibilityTrusted = [] { return false; },
        .frontmostProcessIdentifier = [] { return std::optional<os::ProcessID>(); },
        .context = context,
    });
    RegressionInputOverlayModel regressionModel;
    QtRegressionInputOverlayPanelFactory regressionPanels(&compositing);
    RegressionInputOverlayPresenter regression(regressionModel, desktop.screens(), regressionPanels);

    const auto screens = desktop.screens().screens();
    const Rect screen = screens.empty() ? Rect(0, 0, 1280, 800) : screens.front().frame;
    // A window the transient notice and the flash are drawn round, in the screen's lower left.
    const Rect window(120, 120, 480, 300);

    const std::map<std::string, std::function<os::QtPanel*()>> kinds{
        {"keystrokes", [&]() -> os::QtPanel* { return keystrokePanels.last ? &keystrokePanels.last->window() : nullptr; }},
        {"regression", [&]() -> os::QtPanel* {
             return regression.panels().empty() ? nullptr : dynamic_cast<os::QtPanel*>(regression.panels().front().get());
         }},
        {"board", [&] { return qtPanel(overlay.panel()); }},
        {"card", [&] { return qtPanel(overlay.panel()); }},
        {"notice", [&] { return qtPanel(overlay.noticePanel()); }},
        {"transient", [&] { return qtPanel(notices.panel()); }},
        {"flash", [&] { return qtPanel(flash.panel()); }},
    };

    // Answers with the panel of `kind` as it stands now, after `prefix`.
    const auto report = [&](const std::string& kind, const std::string& prefix) {
        const auto found = kinds.find(kind);
        if (found == kinds.end()) {
            say("unknown " + kind);
            return;
        }
        auto* panel = found->second();
        if (panel) panel->updateShape();
        say(prefix + describe(panel));
    };

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    std::string buffered;
    const auto run = [&](const std::string& line) {
        std::istringstream words(line);
        std::string command;
        words >> command;
        const auto settle = [&] {
            executor.runUntilIdle();
            clock.advance(Duration::zero());
        };
        if (command == "show") {
            std::string kind;
            words >> kind;
            if (kind == "keystrokes-replay" || kind == "keystrokes-always") {
                std::string key;
                words >> key;
                if (kind == "keystrokes-replay") {
                    keystrokes.beginReplayPresentation();
                    keystrokes.keyDown(ShortcutReplayPhysicalKey::keys(key.empty() ? "a" : key), ShortcutReplayKeystrokeKind::held);
                } else {
                    keystrokes.beginPersistentPresentation();
                }
                kind = "keystrokes";
            } else if (kind == "regression") {
                regression.show(rest(words), true);
            } else if (kind == "board" || kind == "card") {
                overlay.present(overlayState(screen, kind == "board" ? QuickLayoutAppearance::overlay : QuickLayoutAppearance::compact),
                                true);
            } else if (kind == "notice") {
                overlay.showNotice(rest(words), SymbolImageSource::system("exclamationmark.triangle.fill"), screen);
            } else if (kind == "transient") {
                notices.present({rest(words), {"Notes"}, TransientShortcutNoticeHighlightLayout::trailing,
                                 TransientShortcutNoticeRole::success()},
                                TransientNoticeDisplayDuration::untilReplaced, window);
            } else if (kind == "flash") {
                flash.flash(window, FocusedWindowFlashStyle::focused);
            } else {
                say("unknown " + kind);
                return;
            }
            settle();
            report(kind, "shown ");
        } else if (command == "key") {
            std::string key;
            words >> key;
            keystrokes.keyDown(ShortcutReplayPhysicalKey::keys(key), ShortcutReplayKeystrokeKind::transient);
            keystrokes.keyUp(ShortcutReplayPhysicalKey::keys(key));
            settle();
            say("ok");
        } else if (command == "title") {
            regression.setCaseTitle(rest(words));
            say("ok");
        } else if (command == "state") {
            std::string kind;
            words >> kind;
            report(kind, "");
        } else if (command == "hide") {
            std::string kind;
            words >> kind;
            if (kind == "keystrokes") {
                keystrokes.endReplayPresentation();
                keystrokes.endPersistentPresentation();
            } else if (kind == "regression") {
                regression.hide();
            } else if (kind == "board" || kind == "card") {
                overlay.hide(LayoutPlacementOverlayDismissal::immediate);
            } else if (kind == "notice") {
                if (auto* panel = qtPanel(overlay.noticePanel())) panel->close();
            } else if (kind == "transient") {
                notices.dismiss();
            } else if (kind == "flash") {
                flash.dismiss();
            }
            settle();
            say("ok");
        } else if (command == "compositing") {
            say(compositing.isCompositing() ? "yes" : "no");
        } else if (command == "quit") {
            say("bye");
            QCoreApplication::quit();
        } else {
            say("unknown " + command);
        }
    };
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char chunk[4096];
        const auto count = ::read(STDIN_FILENO, chunk, sizeof chunk);
        if (count <= 0) {
            input.setEnabled(false);
            QCoreApplication::quit();
            return;
        }
        buffered.append(chunk, static_cast<std::size_t>(count));
        for (auto end = buffered.find('\n'); end != std::string::npos; end = buffered.find('\n')) {
            const std::string line = buffered.substr(0, end);
            buffered.erase(0, end + 1);
            run(line);
        }
    });
    say("ready " + std::to_string(::getpid()));
    const int status = QCoreApplication::exec();
    regression.hide();
    keystrokes.endPersistentPresentation();
    keystrokes.endReplayPresentation();
    return status;
}
