#pragma once

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include "Features/Shared/ShortcutKeyCaptureSession.hpp"

namespace torvane {

// The invisible item under a shortcut recorder that takes the keyboard while it records: it turns
// Qt's key events into physical keys through the one key table, feeds the capture session, and
// reports what came of each key. A recorder with layers refuses Right Shift and a Shift it cannot
// place. When recording ends the keyboard goes back to the item that had it. Main thread.
class ShortcutKeyCaptureView : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool usesLayers MEMBER usesLayers_ NOTIFY usesLayersChanged)
    Q_PROPERTY(bool isRecording READ isRecording NOTIFY recordingChanged)

public:
    explicit ShortcutKeyCaptureView(QQuickItem* parent = nullptr);
    ~ShortcutKeyCaptureView() override;

    bool isRecording() const { return session_.isRecording(); }

    // Starts recording (nothing while it records) and takes the keyboard on the next turn; without
    // a window, or when the window refuses, recording ends again.
    Q_INVOKABLE void begin();
    // Stops recording; with `restoreFocus` the keyboard goes back to its earlier holder.
    Q_INVOKABLE void end(bool restoreFocus = true);

Q_SIGNALS:
    void usesLayersChanged();
    void recordingChanged(bool isRecording);
    // A key that cannot carry a shortcut; recording goes on.
    void invalidKey();
    // A capture the layer rule refused; recording goes on.
    void refusedLayer();
    // Recording ended with this key on this layer (0 base, 1 second).
    void recorded(int keyCode, const QString& key, int layer);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;

private:
    void takeFocus();
    // The session has ended: tells the owner, and gives the keyboard back when asked.
    void recordingEnded(bool restoreFocus);
    // A modifier key went down or up.
    void modifierChanged(const QKeyEvent& event, bool isPress);
    const os::KeyboardLayoutProvider& layouts() const;
    static void beep();

    ShortcutKeyCaptureSession session_;
    bool usesLayers_ = false;
    QPointer<QQuickItem> previousFocusItem_;
};

}  // namespace torvane
