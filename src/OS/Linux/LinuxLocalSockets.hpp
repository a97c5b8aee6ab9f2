/*
 * Sets out the Linux form of LocalSockets, where listening and connecting each give back either an
 * owned object or a failure value.
 */
#pragma once

#include "OS/LocalSockets.hpp"

namespace torvane::os {

// Unix-domain stream sockets through the C library.
class LinuxLocalSockets final : public LocalSockets {
public:
    std::uint32_t currentUserID() const override;
    std::expected<std::unique_ptr<LocalListener>, LocalListenFailure> listen(const std::string& path,
                                                                             int backlog) override;
    using LocalSockets::connect;
    // Overriding one connect would hide any other overload of the base class, hence the
    // using-declaration above.
    std::expected<std::unique_ptr<LocalConnection>, LocalConnectFailure> connect(const std::string& path,
                                                                                 Duration timeout) override;
};

}  // namespace torvane::os
