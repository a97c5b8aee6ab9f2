/*
 * Holds the keyboard focus while a shortcut is recorded and feeds key events to the capture
 * session. begin starts the session and queues takeFocus; modifier events update the session's
 * Shift tracking, and other presses go to its keyDown, whose outcome decides which signal is sent.
 * Recording ends through a captured or cancelled key, end, loss of focus, or the item leaving its
 * window or being disabled. The session must be over before focus moves away, or focusOutEvent
 * would announce the end a second time.
 */
#include "Features/Shared/Views/ShortcutKeyCaptureView.hpp"

#include <QApplication>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickWindow>

#include "Features/Shared/ShortcutRecorderRules.hpp"
#include "Features/Shared/Views/QtKeyCodes.hpp"
#include "Features/Shared/Views/ShortcutKeyboard.hpp"
#include "OS/UsKeyboardLayout.hpp"

namespace torvane {

namespace {

// A modifier key whose side cannot be told: the Shift tracker treats it as no Shift key, so a
// Shift it holds stays unplaced.
constexpr os::KeyCode unknownModifierKeyCode = 0xFFFF;

}  // namespace

// Tab does not stop here; the item gets the focus through takeFocus.
ShortcutKeyCaptureView::ShortcutKeyCaptureView(QQuickItem* parent) : QQuickItem(parent) {
    setActiveFocusOnTab(false);
}

ShortcutKeyCaptureView::~ShortcutKeyCaptureView() = default;

// The US layout is built once and serves items that have no QML engine or whose engine has no
// ShortcutKeyboard.
const os::KeyboardLayoutProvider& ShortcutKeyCaptureView::layouts() const {
    static const os::SelectedKeyboardLayoutProvider usLayout{std::make_shared<os::UsKeyboardLayout>()};
    if (auto* engine = qmlEngine(this)) {
        if (auto* keyboard = ShortcutKeyboard::of(*engine)) return keyboard->layouts();
    }
    return usLayout;
}

void ShortcutKeyCaptureView::begin() {
    // A Shift pressed before recording sent its press event elsewhere, so the session has to be
    // told of it now.
    const bool isShiftHeld = QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
    if (!session_.begin(isShiftHeld)) return;
    Q_EMIT recordingChanged(true);
    QMetaObject::invokeMethod(this, &ShortcutKeyCaptureView::takeFocus, Qt::QueuedConnection);
}

void ShortcutKeyCaptureView::takeFocus() {
    // Recording may have ended between the queued call and this turn, for instance in a handler of
    // recordingChanged.
    if (!session_.isRecording()) return;
    QQuickWindow* quickWindow = window();
    if (quickWindow == nullptr) {
        end(false);
        return;
    }
    QQuickItem* holder = quickWindow->activeFocusItem();
    // This item is not stored as its own predecessor, as giving the focus back would then leave it
    // here.
    previousFocusItem_ = holder == this ? nullptr : holder;
    forceActiveFocus(Qt::OtherFocusReason);
    if (!hasActiveFocus()) end(false);
}

void ShortcutKeyCaptureView::end(bool restoreFocus) {
    if (session_.end()) recordingEnded(restoreFocus);
}

void ShortcutKeyCaptureView::recordingEnded(bool restoreFocus) {
    Q_EMIT recordingChanged(false);
    // Copied and cleared before the focus moves, because moving it can run other handlers at once.
    // The QPointer is null if the item has been deleted meanwhile.
    const QPointer<QQuickItem> previous = previousFocusItem_;
    previousFocusItem_.clear();
    // If a handler of recordingChanged has already moved the focus, it stays where that handler
    // put it.
    if (!restoreFocus || !hasActiveFocus()) return;
    if (previous) previous->forceActiveFocus(Qt::OtherFocusReason);
    // The recorder around this item is a focus scope that hands its focus on to the child it last
    // focused, this one: the focus is taken back to the scope itself, which a screen reader names.
    if (hasActiveFocus()) setFocus(false);
}

void ShortcutKeyCaptureView::modifierChanged(const QKeyEvent& event, bool isPress) {
    const auto shiftKey = shiftKeyCode(event);
    bool isShiftSet = event.modifiers().testFlag(Qt::ShiftModifier);
    if (!isPress && shiftKey) {
        // Qt clears the flag on any Shift's release; the other Shift may still hold it.
        const auto& tracked = session_.trackedShifts();
        // Example: with both Shifts down, releasing the left one clears Qt's flag, but
        // isRightShiftDown is still true, so Shift counts as held. The tracked state is read
        // before flagsChanged updates it.
        isShiftSet = isShiftSet || (*shiftKey == os::vk::shift ? tracked.isRightShiftDown : tracked.isLeftShiftDown);
    }
    // Shift goes by shiftKeyCode, which also knows the side from the keysym; the other modifiers
    // go by the key table.
    const auto keyCode = event.key() == Qt::Key_Shift ? shiftKey : platformKeyCode(event);
    session_.flagsChanged(keyCode.value_or(unknownModifierKeyCode), isShiftSet);
}

void ShortcutKeyCaptureView::keyPressEvent(QKeyEvent* event) {
    if (!session_.isRecording()) {
        event->ignore();
        return;
    }
    event->accept();
    if (isModifierKeyEvent(*event)) {
        modifierChanged(*event, true);
        return;
    }
    // Read once, so that the rule that accepts the key and the layer reported below agree even if
    // a handler changes usesLayers in between.
    const bool layered = usesLayers_;
    const auto accepts = [layered](const ShortcutKeyCapture& capture) {
        return recorderAcceptsCapture(layered, capture.physicalShifts);
    };
    const auto result = session_.keyDown(platformKeyCode(*event), event->modifiers().testFlag(Qt::ShiftModifier), accepts,
                                         layouts());
    switch (result.outcome) {
        // Undoes the accept above, so the event goes on to the parent item.
        case ShortcutKeyCaptureSession::Outcome::passedOn: event->ignore(); return;
        // The session has already ended itself for this outcome and for recorded, so
        // recordingEnded is called directly instead of end.
        case ShortcutKeyCaptureSession::Outcome::cancelled: recordingEnded(true); return;
        case ShortcutKeyCaptureSession::Outcome::invalidKey:
            beep();
            Q_EMIT invalidKey();
            return;
        case ShortcutKeyCaptureSession::Outcome::refused:
            beep();
            Q_EMIT refusedLayer();
            return;
        case ShortcutKeyCaptureSession::Outcome::recorded: {
            const auto capture = *result.capture;
            // Comes before recorded is emitted, so its handlers find isRecording false and the
            // focus already given back.
            recordingEnded(true);
            const auto layer = recordedShortcutLayer(layered, capture.physicalShifts);
            Q_EMIT recorded(static_cast<int>(capture.keyBinding.keyCode), QString::fromStdString(capture.keyBinding.key),
                            layer == HyperShortcutLayer::second ? 1 : 0);
            return;
        }
    }
}

// Releases of ordinary keys are accepted but change nothing, so they do not reach the parent items
// while recording.
void ShortcutKeyCaptureView::keyReleaseEvent(QKeyEvent* event) {
    if (!session_.isRecording()) {
        event->ignore();
        return;
    }
    event->accept();
    if (isModifierKeyEvent(*event)) modifierChanged(*event, false);
}

void ShortcutKeyCaptureView::focusOutEvent(QFocusEvent* event) {
    QQuickItem::focusOutEvent(event);
    // Another item took the keyboard: recording ends and the keyboard stays where it went.
    if (session_.end()) {
        previousFocusItem_.clear();
        Q_EMIT recordingChanged(false);
    }
}

void ShortcutKeyCaptureView::itemChange(ItemChange change, const ItemChangeData& value) {
    QQuickItem::itemChange(change, value);
    // ItemChangeData is a union, so `change` is tested first to know which member may be read.
    if ((change == ItemSceneChange && value.window == nullptr) || (change == ItemEnabledHasChanged && !value.boolValue)) {
        end(true);
    }
}

void ShortcutKeyCaptureView::beep() {
    // QApplication::beep belongs to Qt Widgets; under a plain QGuiApplication the cast gives null
    // and no sound is made.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr) QApplication::beep();
}

}  // namespace torvane
