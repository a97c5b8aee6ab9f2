#pragma once

#include <vector>

#include "Platform/Applications/ApplicationProviderDependency.hpp"
#include "Platform/Applications/CommandRoutingApplicationProviding.hpp"

namespace torvane {

// Holds the application operations, so that long-lived services are handed one provider rather
// than the table itself. Main thread.
class ApplicationProvider final : public CommandRoutingApplicationProviding {
public:
    explicit ApplicationProvider(ApplicationProviderDependency applicationProvider)
        : applicationProvider_(std::move(applicationProvider)) {}

    const ApplicationProviderDependency& applicationProvider() const { return applicationProvider_; }

    // For the command that lists apps: a full scan, on the calling thread.
    std::vector<InstalledAppSnapshot> installedApplications() override {
        return applicationProvider_.installedApplications();
    }

private:
    ApplicationProviderDependency applicationProvider_;
};

}  // namespace torvane
