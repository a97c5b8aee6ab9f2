#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "Features/CommandAPI/AcceptFailureBackoff.hpp"
#include "Features/CommandAPI/CommandSocketPath.hpp"
#include "Features/CommandAPI/CommandSocketTestSupport.hpp"
#include "Features/CommandAPI/ManualServingTime.hpp"
#include "Features/CommandAPI/TorvaneCommandServer.hpp"
#include "Features/Telemetry/RecordingAnalyticsClient.hpp"
#include "Features/Telemetry/TelemetryRecorder.hpp"
#include "Foundation/Completion.hpp"
#include "Foundation/ManualWorkQueue.hpp"
#include "Foundation/MemoryLogStore.hpp"
#include "Foundation/RunLoop.hpp"
#include "OS/FakeProcessInfo.hpp"
#include "OS/Linux/LinuxLocalSockets.hpp"
#include "OS/Linux/UnixSocketIO.hpp"
#include "TestSupport/TemporaryDirectory.hpp"

namespace torvane::torvane_command_server_tests {
namespace {

using testing::exchangeOverSocket;

TorvaneCommandRequest requestFor(TorvaneCommand command) {
    TorvaneCommandRequest request;
    request.command = command;
    return request;
}

// The server on a temporary folder, with the real main loop on the test's thread: clients run on
// threads of their own while the test serves the loop.
class TorvaneCommandServerTest : public ::testing::Test {
protected:
    // The fake router: keeps each request and answers "ok" with the command's text. With `holdFocus`,
    // a focus request runs until the completion handed to it is called.
    TorvaneCommandHandler recordingHandler(std::function<void(Completion<void>)> holdFocus = {}) {
        return [this, holdFocus](TorvaneCommandRequest request) -> Task<TorvaneCommandResponse> {
            handled.push_back(request);
            if (holdFocus && request.command == TorvaneCommand::focus) co_await withCompletion<void>(holdFocus);
            TorvaneCommandResponse response;
            response.ok = true;
            response.code = "ok";
            response.message = std::string(rawValue(request.command));
            if (request.profiles && request.profiles->profile) response.message = *request.profiles->profile;
            co_return response;
        };
    }

    TorvaneCommandServer& makeServer(TorvaneCommandHandler handler, TorvaneCommandServerLimits limits = {},
                                     os::LocalSockets* socketsToUse = nullptr) {
        server = std::make_unique<TorvaneCommandServer>(
            "dev.brandvik.Torvane.debug", socketPaths.empty() ? std::vector{socketPath} : socketPaths, std::move(handler),
            TaskContext(loop, loop), socketsToUse ? *socketsToUse : sockets, appLogger, telemetry, limits, servingTime);
        return *server;
    }
    TorvaneCommandServer& startServer(TorvaneCommandServerLimits limits = {}) {
        auto& started = makeServer(recordingHandler(), limits);
        started.start();
        return started;
    }

    // Serves the main loop until `client`, on its own thread, has finished; returns its result.
    template <typename Client>
    auto whileServing(Client client) {
        return testing::serveWhile(loop, std::move(client));
    }

    // A client whose request stays unfinished, left connected.
    std::unique_ptr<os::LocalConnection> idleClient(std::string_view sent = {}) {
        auto connection = sockets.connect(socketPath, std::chrono::seconds(5));
        if (!connection) throw std::runtime_error("An idle client could not connect.");
        if (!sent.empty()) (void)(*connection)->writeAll(sent);
        return std::move(*connection);
    }
    // The answer the server wrote on `connection`, to the end of the stream.
    static TorvaneCommandResponse answerOn(os::LocalConnection& connection) {
        const auto read = connection.readToEnd(64 * 1024, std::chrono::seconds(30));
        if (read.status != os::LocalConnection::ReadStatus::complete) throw std::runtime_error("No answer came.");
        return decodeCommandResponse(read.bytes);
    }

    std::string exchange(std::string bytes) {
        return whileServing([&] { return exchangeOverSocket(sockets, socketPath, bytes); });
    }
    TorvaneCommandResponse roundTrip(const TorvaneCommandRequest& request) {
        return decodeCommandResponse(exchange(encodeCommandRequest(request)));
    }

    std::vector<std::string> stateResults() {
        workQueue.runAll();
        std::vector<std::string> results;
        for (const auto& signal : analytics->recordedSignals()) {
            if (signal.name == "commandAPI.state") results.push_back(*signal.parameters.at("result").stringValue());
        }
        return results;
    }
    std::vector<std::string> logMessages() const { return logStore->messages(); }
    bool logged(const std::string& message) const {
        const auto messages = logMessages();
        return std::find(messages.begin(), messages.end(), message) != messages.end();
    }

    torvane::testing::TemporaryDirectory directory;
    std::string socketPath = (directory.path() / "command.sock").string();
    // Where the server may listen, in order, when not only at `socketPath`.
    std::vector<std::string> socketPaths;
    // The server's deadlines move only with this time.
    std::shared_ptr<testing::ManualServingTime> servingTime = std::make_shared<testing::ManualServingTime>();
    RunLoop loop;
    os::LinuxLocalSockets sockets;
    os::FakeProcessInfo processInfo;
    ManualWorkQueue workQueue;
    std::shared_ptr<RecordingAnalyticsClient> analytics = std::make_shared<RecordingAnalyticsClient>();
    TelemetryRecorder telemetry{processInfo, workQueue, [client = analytics](auto) { return client; }};
    std::shared_ptr<MemoryLogStore> logStore = std::make_shared<MemoryLogStore>();
    Logger appLogger{"App", logStore, loop};
    std::vector<TorvaneCommandRequest> handled;
    std::unique_ptr<TorvaneCommandServer> server;
};

TEST_F(TorvaneCommandServerTest, AnswersARequestThroughTheHandlerOnTheMainThread) {
    const auto mainThread = std::this_thread::get_id();
    std::thread::id handlerThread;
    makeServer([&](TorvaneCommandRequest request) -> Task<TorvaneCommandResponse> {
        handlerThread = std::this_thread::get_id();
        handled.push_back(request);
        TorvaneCommandResponse response;
        response.ok = true;
        response.code = "ok";
        response.message = "Torvane is running.";
        response.status = TorvaneStatusPayload{"Torvane", "dev.brandvik.Torvane.debug", "0.1.0", "1", "granted", 0,
                                               "Default", socketPath};
        co_return response;
    }).start();

    auto request = requestFor(TorvaneCommand::status);
    request.window = TorvaneWindowCommand{.action = TorvaneWindowAction::center};
    const std::string answer = exchange(encodeCommandRequest(request));

    EXPECT_EQ(answer.find('\n'), std::string::npos);
    const auto response = decodeCommandResponse(answer);
    EXPECT_TRUE(response.ok);
    ASSERT_TRUE(response.status);
    EXPECT_EQ(response.status->socketPath, socketPath);
    EXPECT_EQ(handled, std::vector{request});
    EXPECT_EQ(handlerThread, mainThread);
    // "listening" has no effect in analytics, so the recorder never hands it on.
    EXPECT_EQ(stateResults(), std::vector<std::string>{});
    EXPECT_TRUE(logged("Command API listening for dev.brandvik.Torvane.debug at " + socketPath));
}

TEST_F(TorvaneCommandServerTest, CreatesTheSocketFileForItsOwnerOnly) {
    startServer();
    struct stat status {};
    ASSERT_EQ(::lstat(socketPath.c_str(), &status), 0);
    EXPECT_TRUE(S_ISSOCK(status.st_mode));
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    EXPECT_EQ(status.st_uid, ::geteuid());
}

TEST_F(TorvaneCommandServerTest, AnswersUnreadableAndUndecodableRequestsItself) {
    struct Case {
        std::string bytes;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"", "Could not read command request."},
        {"{", "Could not decode command request."},
        {"not json at all", "Could not decode command request."},
        {R"({"version":4,"command":"Status"})", "Could not decode command request."},
        {R"({"version":4,"command":"focus","focus":{}})", "Could not decode command request."},
        {std::string(200, ' ') + "{}", "Could not read command request."},  // over the injected size limit
    };
    TorvaneCommandServerLimits limits;
    limits.maximumRequestBytes = 100;
    startServer(limits);
    for (const auto& c : cases) {
        EXPECT_EQ(decodeCommandResponse(exchange(c.bytes)), TorvaneCommandResponse::failure(c.message, "invalid-request"))
            << c.bytes;
    }
    EXPECT_TRUE(handled.empty());
}

TEST_F(TorvaneCommandServerTest, GivesUpOnAClientThatNeverEndsItsRequest) {
    const TorvaneCommandServerLimits limits;
    startServer(limits);
    const auto answer = whileServing([&] {
        auto unfinished = idleClient(R"({"version":4,)");
        // Clients are taken in turn: once the next one is answered, this one is being served.
        exchangeOverSocket(sockets, socketPath, encodeCommandRequest(requestFor(TorvaneCommand::status)));
        servingTime->advance(limits.requestReadTimeout);
        return answerOn(*unfinished);
    });
    EXPECT_EQ(answer, TorvaneCommandResponse::failure("Could not read command request.", "invalid-request"));
}

TEST_F(TorvaneCommandServerTest, IdleClientsDelayNobodysCommandAndAreCutLongBeforeACommandTimesOut) {
    const TorvaneCommandServerLimits limits;
    EXPECT_LE(limits.requestReadTimeout * 5, limits.commandDeadline);
    std::optional<Completion<void>> release;
    std::atomic<bool> held = false;
    makeServer(recordingHandler([&](Completion<void> done) {
                   release = done;
                   held = true;
               }),
               limits)
        .start();

    // More idle clients than a thread apiece and the listen queue ever held, and one slow command.
    const auto outcome = whileServing([&] {
        std::vector<std::unique_ptr<os::LocalConnection>> idle;
        for (int index = 0; index < 40; ++index) idle.push_back(idleClient(index % 2 == 0 ? "" : "{"));
        auto slow = idleClient(encodeCommandRequest(requestFor(TorvaneCommand::focus)));
        slow->finishWriting();
        while (!held) std::this_thread::yield();
        // Answered at once: no deadline has passed.
        const auto status = decodeCommandResponse(
            exchangeOverSocket(sockets, socketPath, encodeCommandRequest(requestFor(TorvaneCommand::status))));
        servingTime->advance(limits.requestReadTimeout);
        std::vector<TorvaneCommandResponse> cut;
        for (auto& client : idle) cut.push_back(answerOn(*client));
        // The running command is not cut with them.
        loop.post([&] { (*release)(); });
        return std::tuple{status, cut, answerOn(*slow)};
    });
    const auto& [status, cut, slow] = outcome;
    EXPECT_TRUE(status.ok);
    EXPECT_EQ(cut, std::vector(40, TorvaneCommandResponse::failure("Could not read command request.", "invalid-request")));
    EXPECT_TRUE(slow.ok);
    EXPECT_EQ(slow.message, "focus");
    EXPECT_EQ(handled, (std::vector{requestFor(TorvaneCommand::focus), requestFor(TorvaneCommand::status)}));
}

TEST_F(TorvaneCommandServerTest, AnswersTimeoutAfterTheDeadlineAndLetsTheCommandFinish) {
    std::optional<Completion<void>> release;
    std::atomic<bool> held = false;
    bool finished = false;
    const TorvaneCommandServerLimits limits;
    makeServer(
        [&](TorvaneCommandRequest request) -> Task<TorvaneCommandResponse> {
            if (request.command == TorvaneCommand::status) co_return TorvaneCommandResponse::failure("quick", "quick");
            auto keep = [&](Completion<void> done) {
                release = done;
                held = true;
            };
            co_await withCompletion<void>(std::move(keep));
            finished = true;
            co_return TorvaneCommandResponse::failure("late", "late");
        },
        limits)
        .start();

    const auto answer = whileServing([&] {
        auto client = idleClient(encodeCommandRequest(requestFor(TorvaneCommand::focus)));
        client->finishWriting();
        while (!held) std::this_thread::yield();
        servingTime->advance(limits.commandDeadline - std::chrono::nanoseconds(1));
        // A deadline that has passed is kept before the next client is served: once another
        // request is answered, an answer that was due would be there.
        exchangeOverSocket(sockets, socketPath, encodeCommandRequest(requestFor(TorvaneCommand::status)));
        std::string early;
        const bool answeredEarly = client->readAvailable(early, 4096) != os::LocalConnection::Intake::open || !early.empty();
        servingTime->advance(std::chrono::nanoseconds(1));
        return std::pair{answeredEarly, answerOn(*client)};
    });
    EXPECT_FALSE(answer.first) << "answered before the deadline";
    EXPECT_EQ(answer.second, TorvaneCommandResponse::failure("Command timed out.", "timeout"));
    ASSERT_TRUE(release);
    (*release)();
    loop.post([&] { loop.stop(); });
    loop.run();
    EXPECT_TRUE(finished);
}

TEST_F(TorvaneCommandServerTest, GivesARegressionRunTheLongDeadline) {
    TorvaneCommandServerLimits limits;
    limits.commandDeadline = std::chrono::seconds(1);
    limits.regressionRunDeadline = std::chrono::seconds(6);
    auto regression = [](std::optional<TorvaneRegressionAction> action) {
        auto request = requestFor(TorvaneCommand::regression);
        if (action) request.regression = TorvaneRegressionCommand{.action = *action};
        return request;
    };
    auto runElsewhere = regression(TorvaneRegressionAction::run);
    runElsewhere.command = TorvaneCommand::status;
    EXPECT_EQ(responseDeadline(regression(TorvaneRegressionAction::run), limits), std::chrono::seconds(6));
    EXPECT_EQ(responseDeadline(regression(TorvaneRegressionAction::status), limits), std::chrono::seconds(1));
    EXPECT_EQ(responseDeadline(regression(std::nullopt), limits), std::chrono::seconds(1));
    EXPECT_EQ(responseDeadline(runElsewhere, limits), std::chrono::seconds(1));
}

TEST_F(TorvaneCommandServerTest, AnswersInternalErrorWhenTheHandlerFailsOrItsAnswerCannotBeWritten) {
    bool throws = true;
    makeServer([&](TorvaneCommandRequest) -> Task<TorvaneCommandResponse> {
        if (throws) throw std::runtime_error("boom");
        TorvaneCommandResponse response;
        response.ok = true;
        response.code = "regression-finished";
        response.message = "All 1 regression cases passed.";
        TorvaneRegressionEvidencePayload evidence;
        evidence.frameTolerance = std::nan("");
        response.regression = TorvaneRegressionPayload{
            .report = TorvaneRegressionReportPayload{
                .id = "r", .totalCaseCount = 1, .results = {{"a", true, "m", 1, evidence}}}};
        co_return response;
    }).start();

    EXPECT_EQ(roundTrip(requestFor(TorvaneCommand::status)),
              TorvaneCommandResponse::failure("Command did not return a response.", "internal-error"));
    EXPECT_TRUE(logged("Command API handler failed: boom"));
    throws = false;
    EXPECT_EQ(roundTrip(requestFor(TorvaneCommand::regression)),
              TorvaneCommandResponse::failure("Could not encode command response.", "internal-error"));
    EXPECT_TRUE(logged("Command API could not encode the response to regression-finished: The number nan has no "
                       "JSON form."));
}

TEST_F(TorvaneCommandServerTest, ClosesAStrangersConnectionUnanswered) {
    testing::StrangerSockets strangerSockets;
    makeServer(recordingHandler(), {}, &strangerSockets).start();
    const std::string answer = whileServing([&] {
        auto connection = sockets.connect(socketPath);
        (void)(*connection)->writeAll(encodeCommandRequest(requestFor(TorvaneCommand::status)));
        (*connection)->finishWriting();
        return (*connection)->readToEnd(4096, std::chrono::seconds(30)).bytes;
    });
    EXPECT_EQ(answer, "");
    EXPECT_TRUE(handled.empty());
    EXPECT_TRUE(logged(fmt::format("Command API refused a connection from user {}", sockets.currentUserID())));
}

TEST_F(TorvaneCommandServerTest, AnotherUserCannotConnectAtAll) {
    if (::geteuid() != 0) GTEST_SKIP() << "Needs root to act as a second user.";
    // The folder must let the other user through, so the socket file's own mode is what refuses.
    std::filesystem::permissions(directory.path(), std::filesystem::perms::all);
    startServer();
    sockaddr_un address{};
    const auto length = os::makeUnixSocketAddress(socketPath, address);
    ASSERT_TRUE(length);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Only async-signal-safe calls in the child of a threaded process.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), *length) == 0) ::_exit(1);
        ::_exit(errno == EACCES ? 0 : 2);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: connected; 2: another error; 3: could not change user";
}

TEST_F(TorvaneCommandServerTest, StopWakesTheWaitingAcceptAndRemovesTheSocket) {
    auto& running = startServer();
    auto stopped = std::async(std::launch::async, [&] { running.stop(); });
    ASSERT_EQ(stopped.wait_for(std::chrono::seconds(10)), std::future_status::ready) << "stop did not return";
    EXPECT_FALSE(running.isRunning());
    EXPECT_FALSE(std::filesystem::exists(socketPath));
    EXPECT_EQ(sockets.connect(socketPath).error(), os::LocalConnectFailure::noServer);
    EXPECT_FALSE(logged("Command API accept failed"));
}

TEST_F(TorvaneCommandServerTest, WhenEveryPlaceIsTakenTheClientWaitingLongestMakesRoomButNoRunningCommandDoes) {
    TorvaneCommandServerLimits limits;
    limits.maximumOpenConnections = 2;
    std::vector<Completion<void>> releases;
    std::atomic<int> heldCount = 0;
    makeServer(recordingHandler([&](Completion<void> done) {
                   releases.push_back(done);
                   ++heldCount;
               }),
               limits)
        .start();
    const auto request = [](TorvaneCommand command) { return encodeCommandRequest(requestFor(command)); };

    // Two idle clients take both places: the next client is answered once the older of them has
    // waited long enough to be cut.
    const auto idle = whileServing([&] {
        auto older = idleClient();
        // Clients are taken in turn: once the next one is answered, the older one is served.
        exchangeOverSocket(sockets, socketPath, request(TorvaneCommand::status));
        auto newer = idleClient();
        auto next = idleClient(request(TorvaneCommand::apps));
        next->finishWriting();
        servingTime->advance(limits.shortestWaitBeforeCut);
        const auto cut = answerOn(*older);
        const auto nextAnswer = answerOn(*next).message;
        (void)newer->writeAll(request(TorvaneCommand::status));
        newer->finishWriting();
        return std::tuple{nextAnswer, cut, answerOn(*newer).message};
    });
    EXPECT_EQ(idle, std::tuple("apps", TorvaneCommandResponse::failure("Could not read command request.", "invalid-request"),
                               "status"));
    EXPECT_TRUE(logged("Command API has 2 connections open; the one that waited longest for its client is cut"));

    // Two running commands take both places: they are never cut, and the next client waits for one.
    const auto running = whileServing([&] {
        auto first = idleClient(request(TorvaneCommand::focus));
        first->finishWriting();
        auto second = idleClient(request(TorvaneCommand::focus));
        second->finishWriting();
        while (heldCount < 2) std::this_thread::yield();
        auto next = idleClient(request(TorvaneCommand::status));
        next->finishWriting();
        loop.post([&] { releases.at(0)(); });
        const auto firstAnswer = answerOn(*first).message;
        const auto nextAnswer = answerOn(*next).message;
        loop.post([&] { releases.at(1)(); });
        return std::tuple{firstAnswer, answerOn(*second).message, nextAnswer};
    });
    EXPECT_EQ(running, std::tuple("focus", "focus", "status"));
}

TEST_F(TorvaneCommandServerTest, AnswersAHundredConcurrentClients) {
    startServer();
    constexpr int clientCount = 100;
    std::vector<std::string> answers(clientCount);
    std::atomic<int> remaining = clientCount;
    std::vector<std::thread> clients;
    for (int index = 0; index < clientCount; ++index) {
        clients.emplace_back([&, index] {
            auto request = requestFor(TorvaneCommand::profiles);
            request.profiles = TorvaneProfilesCommand{TorvaneProfilesAction::use, "profile-" + std::to_string(index)};
            try {
                answers[index] = exchangeOverSocket(sockets, socketPath, encodeCommandRequest(request));
            } catch (const std::exception&) {
            }
            if (--remaining == 0) loop.stop();
        });
    }
    loop.run();
    for (auto& client : clients) client.join();
    for (int index = 0; index < clientCount; ++index) {
        ASSERT_FALSE(answers[index].empty()) << "client " << index;
        EXPECT_EQ(decodeCommandResponse(answers[index]).message, "profile-" + std::to_string(index));
    }
    EXPECT_EQ(handled.size(), static_cast<std::size_t>(clientCount));
}

TEST_F(TorvaneCommandServerTest, ASecondServerLeavesALiveSocketAlone) {
    auto& first = startServer();
    TorvaneCommandServer second("dev.brandvik.Torvane.debug", {socketPath}, recordingHandler(), TaskContext(loop, loop),
                                sockets, appLogger, telemetry);
    second.start();
    EXPECT_FALSE(second.isRunning());
    EXPECT_TRUE(logged("Command API socket at " + socketPath + " is served by another running instance"));
    EXPECT_EQ(stateResults(), (std::vector<std::string>{"bindFailed"}));
    EXPECT_TRUE(roundTrip(requestFor(TorvaneCommand::status)).ok);
    second.stop();
    EXPECT_TRUE(std::filesystem::exists(socketPath));
    first.stop();
    EXPECT_FALSE(std::filesystem::exists(socketPath));
}

TEST_F(TorvaneCommandServerTest, StopLeavesASocketThatAnotherServerBoundSinceAlone) {
    auto& first = startServer();
    std::filesystem::remove(socketPath);
    TorvaneCommandServer second("dev.brandvik.Torvane.debug", {socketPath}, recordingHandler(), TaskContext(loop, loop),
                                sockets, appLogger, telemetry);
    second.start();
    ASSERT_TRUE(second.isRunning());
    first.stop();
    EXPECT_TRUE(std::filesystem::exists(socketPath));
    EXPECT_TRUE(roundTrip(requestFor(TorvaneCommand::apps)).ok);
}

TEST_F(TorvaneCommandServerTest, StartsOnceAndStopsOnce) {
    auto& running = startServer();
    running.start();
    EXPECT_EQ(logStore->messages().size(), 1u);
    running.stop();
    std::ofstream(socketPath) << "someone else's";
    running.stop();
    EXPECT_TRUE(std::filesystem::exists(socketPath));
}

TEST_F(TorvaneCommandServerTest, RefusesAPathThatDoesNotFitASocketAddressAndTouchesNothing) {
    const auto folder = directory.path() / std::string(100, 'f');
    std::filesystem::create_directories(folder);
    socketPath = (folder / "command.sock").string();
    std::ofstream(socketPath) << "kept";
    startServer();
    EXPECT_FALSE(server->isRunning());
    EXPECT_TRUE(logged("Command API socket path is too long: " + socketPath));
    EXPECT_EQ(stateResults(), std::vector<std::string>{"socketPathTooLong"});
    std::ifstream kept(socketPath);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "kept");
}

TEST_F(TorvaneCommandServerTest, ListensAtTheFirstPathThatFitsAndIsFree) {
    const auto longFolder = directory.path() / std::string(100, 'f');
    std::filesystem::create_directories(longFolder);
    const std::string tooLong = (longFolder / "command.sock").string();
    const std::string blocked = (directory.path() / "blocked.sock").string();
    std::ofstream(blocked) << "kept";
    socketPaths = {tooLong, blocked, socketPath};
    auto& running = startServer();
    ASSERT_TRUE(running.isRunning());
    EXPECT_EQ(running.socketPath(), socketPath);
    EXPECT_TRUE(roundTrip(requestFor(TorvaneCommand::status)).ok);
    EXPECT_EQ(logMessages(), (std::vector<std::string>{
                                 "Command API socket path is too long: " + tooLong,
                                 "Command API cannot listen at " + blocked + ": a regular file of yours is in the way",
                                 "Command API listening for dev.brandvik.Torvane.debug at " + socketPath,
                             }));
    EXPECT_TRUE(std::filesystem::is_regular_file(blocked));
    EXPECT_EQ(stateResults(), std::vector<std::string>{});
}

TEST_F(TorvaneCommandServerTest, NeverRemovesAFileThatIsNotItsOwnSocket) {
    std::ofstream(socketPath) << "kept";
    startServer();
    EXPECT_FALSE(server->isRunning());
    EXPECT_TRUE(logged("Command API cannot listen at " + socketPath + ": a regular file of yours is in the way"));
    EXPECT_EQ(stateResults(), std::vector<std::string>{"bindFailed"});
    EXPECT_TRUE(std::filesystem::is_regular_file(socketPath));
}

TEST_F(TorvaneCommandServerTest, SurvivesAClientThatLeavesBeforeItsAnswer) {
    std::optional<Completion<void>> release;
    std::atomic<bool> held = false;  // the client's thread waits on this, never on `release` itself
    makeServer([&](TorvaneCommandRequest request) -> Task<TorvaneCommandResponse> {
        if (request.command == TorvaneCommand::focus) {
            auto keep = [&](Completion<void> done) {
                release = done;
                held = true;
            };
            co_await withCompletion<void>(std::move(keep));
        }
        TorvaneCommandResponse response;
        response.ok = true;
        response.code = "ok";
        response.message = "Torvane is running.";
        co_return response;
    }).start();
    whileServing([&] {
        auto connection = sockets.connect(socketPath);
        (void)(*connection)->writeAll(encodeCommandRequest(requestFor(TorvaneCommand::focus)));
        (*connection)->finishWriting();
        while (!held) std::this_thread::yield();
        return 0;  // the connection closes here, before the answer
    });
    (*release)();
    // Writing to the departed client must not end the process; the next client is served.
    EXPECT_TRUE(roundTrip(requestFor(TorvaneCommand::status)).ok);
}

// Sockets whose listener plays a script of accept results (a failure, or a client whose request
// cannot be read), then waits until it is closed (or woken), as a listener with no clients does.
class ScriptedAcceptSockets final : public os::LocalSockets {
public:
    enum class Step { fail, accept };

    explicit ScriptedAcceptSockets(std::vector<Step> script) : script_(std::move(script)) {}

    std::uint32_t currentUserID() const override { return 1000; }
    std::expected<std::unique_ptr<os::LocalListener>, os::LocalListenFailure> listen(const std::string& path,
                                                                                     int) override {
        return std::make_unique<Listener>(*this, path);
    }
    using os::LocalSockets::connect;
    std::expected<std::unique_ptr<os::LocalConnection>, os::LocalConnectFailure> connect(const std::string&,
                                                                                         Duration) override {
        return std::unexpected(os::LocalConnectFailure::noServer);
    }

    // Waits (on the real clock, only so a broken server cannot hang the test) until every step
    // was played.
    bool waitUntilPlayed() {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(30), [this] { return next_ == script_.size(); });
    }

private:
    struct UnreadableConnection final : os::LocalConnection {
        std::optional<std::uint32_t> peerUserID() const override { return 1000; }
        ReadResult readToEnd(std::size_t, Duration) override { return {ReadStatus::failed, {}}; }
        bool writeAll(std::string_view) override { return true; }
        void finishWriting() override {}
    };

    class Listener final : public os::LocalListener {
    public:
        Listener(ScriptedAcceptSockets& owner, std::string path) : owner_(owner), path_(std::move(path)) {}
        const std::string& path() const override { return path_; }
        AcceptResult accept() override {
            std::unique_lock lock(owner_.mutex_);
            if (!owner_.closed_ && owner_.next_ < owner_.script_.size()) {
                const Step step = owner_.script_[owner_.next_++];
                owner_.changed_.notify_all();
                if (step == Step::fail) return {AcceptStatus::failed, nullptr};
                return {AcceptStatus::accepted, std::make_unique<UnreadableConnection>()};
            }
            owner_.changed_.wait(lock, [this] { return owner_.closed_; });
            return {AcceptStatus::closed, nullptr};
        }
        void close() override {
            std::lock_guard lock(owner_.mutex_);
            owner_.closed_ = true;
            owner_.changed_.notify_all();
        }
        Activity waitForActivity(std::span<const Watch> watches, bool lookForClients, Duration) override {
            std::unique_lock lock(owner_.mutex_);
            Activity activity;
            // Its connections fail at once, so they can always go on.
            for (std::size_t index = 0; index < watches.size(); ++index) activity.ready.push_back(index);
            activity.clientWaiting = lookForClients && owner_.next_ < owner_.script_.size();
            if (activity.ready.empty() && !activity.clientWaiting) {
                owner_.changed_.wait(lock, [this] { return owner_.closed_ || woken_; });
                woken_ = false;
            }
            activity.closed = owner_.closed_;
            return activity;
        }
        void wake() override {
            std::lock_guard lock(owner_.mutex_);
            woken_ = true;
            owner_.changed_.notify_all();
        }
        AcceptResult acceptWaiting() override {
            std::lock_guard lock(owner_.mutex_);
            if (owner_.closed_) return {AcceptStatus::closed, nullptr};
            if (owner_.next_ == owner_.script_.size()) return {AcceptStatus::none, nullptr};
            const Step step = owner_.script_[owner_.next_++];
            owner_.changed_.notify_all();
            if (step == Step::fail) return {AcceptStatus::failed, nullptr};
            return {AcceptStatus::accepted, std::make_unique<UnreadableConnection>()};
        }

    private:
        ScriptedAcceptSockets& owner_;
        std::string path_;
        bool woken_ = false;
    };

    std::vector<Step> script_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::size_t next_ = 0;
    bool closed_ = false;
};

TEST(AcceptFailureBackoffTest, PausesLongerWhileFailuresGoOnAndLogsOncePerEpisode) {
    using std::chrono::milliseconds;
    AcceptFailureBackoff backoff(milliseconds(100), milliseconds(700));
    using Decision = AcceptFailureBackoff::Decision;
    const std::vector<Decision> firstEpisode = {{milliseconds(100), true},
                                                {milliseconds(200), false},
                                                {milliseconds(400), false},
                                                {milliseconds(700), false},
                                                {milliseconds(700), false}};
    for (const auto& expected : firstEpisode) EXPECT_EQ(backoff.failed(), expected);
    EXPECT_EQ(backoff.succeeded(), 5u);
    EXPECT_EQ(backoff.succeeded(), 0u);
    EXPECT_EQ(backoff.failed(), (Decision{milliseconds(100), true}));
}

TEST_F(TorvaneCommandServerTest, AFailingAcceptIsLoggedOncePerEpisodeNotOnEveryRetry) {
    using Step = ScriptedAcceptSockets::Step;
    std::vector<Step> script(1000, Step::fail);
    script.push_back(Step::accept);
    script.insert(script.end(), 5, Step::fail);
    ScriptedAcceptSockets scripted(std::move(script));
    TorvaneCommandServerLimits limits;
    limits.acceptRetryFirstPause = Duration::zero();
    limits.acceptRetryLongestPause = Duration::zero();
    makeServer(recordingHandler(), limits, &scripted).start();
    ASSERT_TRUE(scripted.waitUntilPlayed());
    server->stop();

    const auto messages = logMessages();
    EXPECT_EQ(std::ranges::count(messages, std::string("Command API accept failed")), 2);
    EXPECT_TRUE(logged("Command API accepting again after 1000 failed accepts"));
}

TEST(CommandSocketPathTest, SanitizesTheBundleIdentifierByCharacter) {
    EXPECT_EQ(commandSocketPath("dev.brandvik.Torvane"), "/tmp/torvane.dev.brandvik.Torvane.sock");
    EXPECT_EQ(commandSocketPath("a_b c.\u00e9"), "/tmp/torvane.a-b-c.\u00e9.sock");
    EXPECT_EQ(commandSocketPath("e\u0301x/\U0001F600\u0662"), "/tmp/torvane.e\u0301x--\u0662.sock");
    EXPECT_EQ(commandSocketPath(""), "/tmp/torvane..sock");
}

}  // namespace
}  // namespace torvane::torvane_command_server_tests
