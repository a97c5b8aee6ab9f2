/*
 * Answers questions about running and installed apps from the workspace, the bundle reader and a
 * few helpers it holds. Lists and matches of running apps come from `runningApps_`, while the
 * frontmost app and an app asked for by pid are read from the workspace on each call and turned
 * into snapshots here. The asynchronous scan runs on the scan queue with a copy of the scanner.
 * Icons are kept in a map by identity key, which `appIcon` fills and `cachedAppIcon` only reads.
 */
#include "Platform/Applications/LiveApplicationProvider.hpp"

#include <utility>

#include "Foundation/Completion.hpp"
#include "Platform/Applications/AppIcon.hpp"
#include "Platform/Applications/RunningAppOrdering.hpp"

namespace torvane {

namespace {

// The snapshot of a running app, from a record it copies from or, given one read for it alone,
// takes its texts from; nothing for an app without a name.
template <typename Record>
std::optional<RunningAppSnapshot> snapshotOf(Record&& application) {
    if (!application.localizedName) return std::nullopt;
    RunningAppSnapshot snapshot;
    // Forwarding the record hands on only the member named after it, so the fields read further
    // down are still intact when the record is a temporary.
    snapshot.localizedName = *std::forward<Record>(application).localizedName;
    snapshot.bundleIdentifier = std::forward<Record>(application).bundleIdentifier;
    if (application.bundleURL) snapshot.bundleURL = FileURL::fromPath(*application.bundleURL, true);
    snapshot.processIdentifier = application.processIdentifier;
    snapshot.isActive = application.isActive;
    snapshot.isHidden = application.isHidden;
    snapshot.icon = std::forward<Record>(application).icon.value_or(std::string(placeholderAppIcon));
    return snapshot;
}

}  // namespace

std::shared_ptr<LiveApplicationProvider> LiveApplicationProvider::make(LiveApplicationProviderServices services) {
    // Ownership by a shared pointer from the start is what lets `shared_from_this` work later;
    // without it that call throws.
    return std::shared_ptr<LiveApplicationProvider>(new LiveApplicationProvider(std::move(services)));
}

// The later members are built from `services_`, so it has to be declared before them in the class:
// members are initialized in declaration order, whatever the order written here.
LiveApplicationProvider::LiveApplicationProvider(LiveApplicationProviderServices services)
    : services_(std::move(services)),
      scanner_(services_.applicationFolders, services_.bundleReader, services_.workspace),
      runningApps_(services_.workspace),
      applicationServicesHandle_(services_.privateWindowServer.openImage(os::PrivateImagePath::applicationServices)) {}

std::optional<RunningAppSnapshot> LiveApplicationProvider::runningAppSnapshot(const os::RunningApplication& application) {
    return snapshotOf(application);
}

std::optional<RunningAppSnapshot> LiveApplicationProvider::runningAppSnapshot(os::RunningApplication&& application) {
    return snapshotOf(std::move(application));
}

RunningAppList LiveApplicationProvider::runningApplications() { return runningApps_.apps(); }

std::optional<RunningAppSnapshot> LiveApplicationProvider::firstActiveRunningApplication() {
    return runningApps_.firstActive();
}

std::optional<RunningAppSnapshot> LiveApplicationProvider::runningApplicationMatching(const AppIdentity& identity) {
    if (auto found = runningApps_.matching(identity)) return found;
    // The workspace may locate an app whose bundle reports another identifier than the one asked
    // for. With "org.example.Editor" in the identity and "org.example.editor" in the bundle, this
    // second lookup uses the bundle's spelling.
    if (const auto installed = installedIdentity(identity)) return runningApps_.matching(*installed);
    return std::nullopt;
}

std::optional<AppIdentity> LiveApplicationProvider::installedIdentity(const AppIdentity& identity) {
    // An identity with a location is not translated, and one without an identifier gives the
    // workspace nothing to look up.
    if (identity.bundleURL || !identity.bundleIdentifier) return std::nullopt;
    const auto location = services_.workspace.urlForApplication(*identity.bundleIdentifier);
    if (!location) return std::nullopt;
    const auto bundle = services_.bundleReader.readBundle(*location);
    // An equal identifier would only repeat the lookup that has just found nothing.
    if (!bundle || !bundle->bundleIdentifier || *bundle->bundleIdentifier == *identity.bundleIdentifier) return std::nullopt;
    return AppIdentity{bundle->bundleIdentifier, std::nullopt, identity.fallbackName};
}

std::optional<RunningAppSnapshot> LiveApplicationProvider::activeApplication() {
    auto frontmost = services_.workspace.frontmostApplication();
    if (!frontmost || !frontmost->isRegularAndRunning()) return std::nullopt;
    return runningAppSnapshot(std::move(*frontmost));
}

std::optional<RunningAppSnapshot> LiveApplicationProvider::runningApplicationForPID(os::ProcessID pid) {
    auto application = services_.workspace.runningApplication(pid);
    if (!application || !application->isRegularAndRunning()) return std::nullopt;
    return runningAppSnapshot(std::move(*application));
}

Task<std::vector<InstalledAppSnapshot>> LiveApplicationProvider::installedApplicationsAsync() {
    return scanInstalledApplications(shared_from_this());
}

// Takes the provider as a parameter, which the coroutine frame stores, so the provider stays alive
// through the wait even if its other owners let go.
Task<std::vector<InstalledAppSnapshot>> LiveApplicationProvider::scanInstalledApplications(Self self) {
    // The scanner holds only the stand-ins, so the scan owes nothing to the provider or the task.
    // (Named: g++ 12 destroys a lambda written inside a co_await expression twice.)
    auto scan = [scanner = self->scanner_] { return scanner.scan(); };
    co_return co_await runOn(self->services_.scanQueue, std::move(scan));
}

std::string LiveApplicationProvider::appIcon(const AppIdentity& identity) {
    const auto key = identity.identityKey();
    if (const auto found = iconsByIdentityKey_.find(key); found != iconsByIdentityKey_.end()) return found->second;
    std::optional<std::filesystem::path> location;
    // A location that no longer exists falls through to the bundle identifier, so an app that has
    // moved can still show its icon.
    if (identity.bundleURL && services_.applicationFolders.fileExists(identity.bundleURL->path())) {
        location = identity.bundleURL->path();
    } else if (identity.bundleIdentifier) {
        location = services_.workspace.urlForApplication(*identity.bundleIdentifier);
    }
    // The placeholder is not kept, so the next request tries to find the real icon again.
    if (!location) return std::string(placeholderAppIcon);
    auto icon = services_.workspace.iconForFile(*location);
    iconsByIdentityKey_.emplace(key, icon);
    return icon;
}

std::optional<AppIdentity> LiveApplicationProvider::fileManagerIdentity() const {
    const auto fileManager = services_.workspace.fileManager();
    if (!fileManager) return std::nullopt;
    return AppIdentity{fileManager->bundleIdentifier, std::nullopt, fileManager->name};
}

// Gives nothing for an app whose icon was answered with the placeholder, since that answer is not
// stored.
std::optional<std::string> LiveApplicationProvider::cachedAppIcon(const AppIdentity& identity) const {
    const auto found = iconsByIdentityKey_.find(identity.identityKey());
    if (found == iconsByIdentityKey_.end()) return std::nullopt;
    return found->second;
}

}  // namespace torvane
