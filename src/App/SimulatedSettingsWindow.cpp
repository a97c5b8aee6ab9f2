/*
 * Keeps a Qt window and its record on the simulated desktop in step, in both directions. The
 * window's signals open, focus, update and close the record, while a separate call from outside
 * copies the record's frame back to the window. Each direction compares frames before writing,
 * which stops the two from answering each other's changes endlessly. The desktop may drop the
 * record by itself, so its presence is checked before each use.
 */
#include "App/SimulatedSettingsWindow.hpp"

#include <algorithm>
#include <stdexcept>

namespace torvane {

namespace {

Rect rectOf(const QRect& geometry) { return Rect(geometry.x(), geometry.y(), geometry.width(), geometry.height()); }

}  // namespace

SimulatedSettingsWindow::SimulatedSettingsWindow(QWindow& window, os::SimulatedDesktop& desktop, os::ProcessID ownProcess)
    : window_(&window), desktop_(desktop), ownProcess_(ownProcess) {
    connect(&window, &QWindow::visibleChanged, this, &SimulatedSettingsWindow::visibilityChanged);
    connect(&window, &QWindow::activeChanged, this, [this] {
        // The signal also comes when the window loses activation, which must not focus the record.
        if (window_ && window_->isActive()) activated();
    });
    connect(&window, &QWindow::xChanged, this, &SimulatedSettingsWindow::windowChanged);
    connect(&window, &QWindow::yChanged, this, &SimulatedSettingsWindow::windowChanged);
    connect(&window, &QWindow::widthChanged, this, &SimulatedSettingsWindow::windowChanged);
    connect(&window, &QWindow::heightChanged, this, &SimulatedSettingsWindow::windowChanged);
    connect(&window, &QWindow::windowTitleChanged, this, &SimulatedSettingsWindow::windowChanged);
    // A window that is already showing sends no further visibility signal, so its record is made
    // here.
    if (window.isVisible()) visibilityChanged(true);
}

SimulatedSettingsWindow::~SimulatedSettingsWindow() {
    if (hasRecord()) desktop_.closeWindow(*record_);
}

bool SimulatedSettingsWindow::hasRecord() const {
    if (!record_) return false;
    const auto windows = desktop_.windowsOf(ownProcess_);
    return std::ranges::find(windows, *record_) != windows.end();
}

void SimulatedSettingsWindow::visibilityChanged(bool visible) {
    if (!visible) {
        if (hasRecord()) desktop_.closeWindow(*record_);
        // Cleared even when the desktop had already dropped the record; a leftover id would make
        // the next showing return early without a new one.
        record_.reset();
        return;
    }
    if (record_ || !window_) return;
    os::WindowDescription description;
    description.title = window_->title().toStdString();
    description.frame = rectOf(window_->geometry());
    try {
        // If this throws, the id stays empty, so later window changes and activations do nothing
        // until another showing tries again.
        record_ = desktop_.addWindow(ownProcess_, description);
    } catch (const std::invalid_argument&) {
        // The desktop runs no app of the program's (a description without one): nothing stands for it.
        return;
    }
    activated();
}

void SimulatedSettingsWindow::activated() {
    if (hasRecord()) desktop_.focusWindow(*record_);
}

void SimulatedSettingsWindow::windowChanged() {
    if (!window_ || !hasRecord()) return;
    const Rect frame = rectOf(window_->geometry());
    // Following the record comes back here through the geometry signals. A record at x 100.4 moves
    // the window to 100, and that change then writes 100 to the record; when the frames already
    // agree, nothing is written.
    if (desktop_.windowFrame(*record_) != frame) desktop_.windowFrames().setWindowFrame(*record_, frame);
    desktop_.setWindowTitle(*record_, window_->title().toStdString());
}

void SimulatedSettingsWindow::followRecord() {
    if (!window_ || !hasRecord()) return;
    const Rect frame = desktop_.windowFrame(*record_);
    const QRect geometry(qRound(frame.origin.x), qRound(frame.origin.y), qRound(frame.size.width), qRound(frame.size.height));
    if (window_->geometry() != geometry) window_->setGeometry(geometry);
}

}  // namespace torvane
