#pragma once

// Checks and scratch space shared by the fuzz targets. A broken property aborts with a line that
// says which one, so the fuzzer keeps the input and whoever reads the report knows what broke.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "OS/LocalSockets.hpp"
#include "TestSupport/TemporaryDirectory.hpp"

namespace torvane::fuzz {

inline void require(bool condition, const char* property = "a property") {
    if (!condition) {
        std::fprintf(stderr, "fuzz property broken: %s\n", property);
        std::abort();
    }
}

// The bytes as text, for readers that take text.
inline std::string_view textOf(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// Whether any floating-point number in `value` satisfies `predicate`.
template <typename Predicate>
bool anyFloat(const nlohmann::json& value, Predicate predicate) {
    if (value.is_number_float()) {
        return predicate(value.get<double>());
    }
    for (const auto& element : value) {
        if ((element.is_structured() || element.is_number_float()) && anyFloat(element, predicate)) {
            return true;
        }
    }
    return false;
}

// One folder for the whole run of a target, under the system's temporary folder; `fresh()` empties
// it before each input, and it goes when the process ends normally.
class ScratchFolder {
public:
    const std::filesystem::path& path() const { return directory_.path(); }

    // Empties the folder and returns it.
    const std::filesystem::path& fresh() const {
        for (const auto& entry : std::filesystem::directory_iterator(path())) std::filesystem::remove_all(entry.path());
        return path();
    }

    // The names in the folder, sorted.
    std::vector<std::string> names() const {
        std::vector<std::string> result;
        for (const auto& entry : std::filesystem::directory_iterator(path())) result.push_back(entry.path().filename());
        std::sort(result.begin(), result.end());
        return result;
    }

private:
    testing::TemporaryDirectory directory_;
};

// Sockets whose every connection is to a peer of user 1000 (process `peerProcess`) that answers any
// request with the same bytes; nothing can listen.
class AnsweringSockets final : public os::LocalSockets {
public:
    static constexpr std::uint32_t userID = 1000;

    explicit AnsweringSockets(std::string answer, std::optional<std::int64_t> peerProcess = std::nullopt)
        : answer_(std::move(answer)), peerProcess_(peerProcess) {}
    std::uint32_t currentUserID() const override { return userID; }
    std::expected<std::unique_ptr<os::LocalListener>, os::LocalListenFailure> listen(const std::string&, int) override {
        return std::unexpected(os::LocalListenFailure::socketCreationFailed);
    }
    using os::LocalSockets::connect;
    std::expected<std::unique_ptr<os::LocalConnection>, os::LocalConnectFailure> connect(const std::string&,
                                                                                       Duration) override {
        return std::make_unique<Connection>(answer_, peerProcess_);
    }

private:
    class Connection final : public os::LocalConnection {
    public:
        Connection(std::string answer, std::optional<std::int64_t> peerProcess)
            : answer_(std::move(answer)), peerProcess_(peerProcess) {}
        std::optional<std::uint32_t> peerUserID() const override { return userID; }
        std::optional<std::int64_t> peerProcessID() const override { return peerProcess_; }
        ReadResult readToEnd(std::size_t maximumBytes, Duration) override {
            if (answer_.size() > maximumBytes) return {ReadStatus::tooLarge, {}};
            return {ReadStatus::complete, answer_};
        }
        bool writeAll(std::string_view) override { return true; }
        void finishWriting() override {}

    private:
        std::string answer_;
        std::optional<std::int64_t> peerProcess_;
    };

    std::string answer_;
    std::optional<std::int64_t> peerProcess_;
};

inline void writeBytes(const std::filesystem::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    require(static_cast<bool>(out), "the scratch file can be written");
}

inline std::string readBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace torvane::fuzz
