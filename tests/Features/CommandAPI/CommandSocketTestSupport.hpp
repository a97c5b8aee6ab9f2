#pragma once

#include <chrono>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <type_traits>

#include "Foundation/RunLoop.hpp"
#include "OS/Linux/LinuxLocalSockets.hpp"
#include "OS/LocalSockets.hpp"

namespace torvane::testing {

// One client exchange over a local socket: connect, send `bytes`, end the sending side, read the
// whole answer. Throws when no connection can be made; an answer that never ends fails after 30 s
// so a broken server cannot hang the test run.
inline std::string exchangeOverSocket(os::LocalSockets& sockets, const std::string& path, std::string_view bytes) {
    auto connection = sockets.connect(path);
    if (!connection) throw std::runtime_error("The test client could not connect to " + path);
    (void)(*connection)->writeAll(bytes);
    (*connection)->finishWriting();
    auto answer = (*connection)->readToEnd(16 * 1024 * 1024, std::chrono::seconds(30));
    if (answer.status != os::LocalConnection::ReadStatus::complete) {
        throw std::runtime_error("The test client got no complete answer from " + path);
    }
    return answer.bytes;
}

// Real sockets that believe this process runs as another user, so every peer looks like a stranger
// to a server built on them: the peer check's input, faked.
class StrangerSockets final : public os::LocalSockets {
public:
    std::uint32_t currentUserID() const override { return real_.currentUserID() + 1; }
    std::expected<std::unique_ptr<os::LocalListener>, os::LocalListenFailure> listen(const std::string& path,
                                                                                     int backlog) override {
        return real_.listen(path, backlog);
    }
    using os::LocalSockets::connect;
    std::expected<std::unique_ptr<os::LocalConnection>, os::LocalConnectFailure> connect(const std::string& path,
                                                                                         Duration timeout) override {
        return real_.connect(path, timeout);
    }

private:
    os::LinuxLocalSockets real_;
};

// Serves `loop` on this thread until `client`, on a thread of its own, has finished; returns what
// the client returned and rethrows what it threw.
template <typename Client>
auto serveWhile(RunLoop& loop, Client client) {
    std::invoke_result_t<Client> result{};
    std::exception_ptr failure;
    std::thread thread([&] {
        try {
            result = client();
        } catch (...) {
            failure = std::current_exception();
        }
        loop.stop();
    });
    loop.run();
    thread.join();
    if (failure) std::rethrow_exception(failure);
    return result;
}

}  // namespace torvane::testing
