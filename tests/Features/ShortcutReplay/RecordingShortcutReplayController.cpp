/*
 * Stores what a test sets and then tells the observers, in that order, so a handler reads the new
 * value; setting an equal value emits nothing.
 */
#include "Features/ShortcutReplay/RecordingShortcutReplayController.hpp"

namespace torvane {

Subscription RecordingShortcutReplayController::observeChanges(std::function<void()> handler) {
    return changed_.subscribe([handler = std::move(handler)] { handler(); });
}

void RecordingShortcutReplayController::setFiles(std::vector<ShortcutReplayFile> files) {
    if (files == files_) return;
    files_ = std::move(files);
    changed_.emit();
}

void RecordingShortcutReplayController::setPlaying(bool isPlaying) {
    if (isPlaying == isPlaying_) return;
    isPlaying_ = isPlaying;
    changed_.emit();
}

}  // namespace torvane
