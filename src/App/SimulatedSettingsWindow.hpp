#pragma once

#include <QObject>
#include <QPointer>
#include <QWindow>

#include <optional>

#include "OS/Simulated/SimulatedDesktop.hpp"

namespace torvane {

// On the simulated desktop the settings window stands there as a window of the program's own app,
// so that what works on the desktop's windows (the focused window, Quick Layout, the welcome's
// practice) works on it too: it opens and closes with the Qt window, carries its title and frame
// (the window server's space, which the simulated displays share with the real screens), is
// focused when the Qt window is activated, and the Qt window follows where the desktop moved it.
// Main thread.
class SimulatedSettingsWindow final : public QObject {
public:
    SimulatedSettingsWindow(QWindow& window, os::SimulatedDesktop& desktop, os::ProcessID ownProcess);
    ~SimulatedSettingsWindow() override;
    SimulatedSettingsWindow(const SimulatedSettingsWindow&) = delete;
    SimulatedSettingsWindow& operator=(const SimulatedSettingsWindow&) = delete;

    // The record on the desktop while the window shows.
    std::optional<os::WindowID> record() const { return record_; }
    // Something may have moved the record (Quick Layout did): the Qt window takes its frame.
    void followRecord();

private:
    void visibilityChanged(bool visible);
    void activated();
    void windowChanged();
    // The record is still on the desktop (nothing else closed it).
    bool hasRecord() const;

    QPointer<QWindow> window_;
    os::SimulatedDesktop& desktop_;
    os::ProcessID ownProcess_;
    std::optional<os::WindowID> record_;
};

}  // namespace torvane
