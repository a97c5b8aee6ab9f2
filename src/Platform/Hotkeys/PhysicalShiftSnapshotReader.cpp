/*
 * Keeps a replaceable snapshot callback behind a shared pointer, so a read in progress keeps its
 * callback alive while another thread installs a new one.
 */
#include "Platform/Hotkeys/PhysicalShiftSnapshotReader.hpp"

namespace torvane {

PhysicalShiftSnapshotReader::PhysicalShiftSnapshotReader()
    : readSnapshot_(std::make_shared<const ReadSnapshot>([] { return HyperKeyPhysicalShiftSnapshot{}; })) {}

HyperKeyPhysicalShiftSnapshot PhysicalShiftSnapshotReader::read() const {
    std::shared_ptr<const ReadSnapshot> readSnapshot;
    {
        std::lock_guard lock(lock_);
        readSnapshot = readSnapshot_;
    }
    return (*readSnapshot)();
}

void PhysicalShiftSnapshotReader::setReadSnapshot(ReadSnapshot readSnapshot) {
    // Calling an empty std::function throws, so an empty argument becomes a callback that returns
    // the default snapshot.
    if (!readSnapshot) readSnapshot = [] { return HyperKeyPhysicalShiftSnapshot{}; };
    auto replacement = std::make_shared<const ReadSnapshot>(std::move(readSnapshot));
    std::lock_guard lock(lock_);
    readSnapshot_ = std::move(replacement);
}

}  // namespace torvane
