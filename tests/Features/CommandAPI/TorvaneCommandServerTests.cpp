// The command server answering its clients: requests, deadlines, peers and many clients at once.

#include "Features/CommandAPI/TorvaneCommandServerFixture.hpp"

namespace torvane::torvane_command_server_tests {
namespace {

using namespace torvane_command_server_test_support;
using testing::exchangeOverSocket;

// The handler stores the id of the thread it runs on, and the test compares it with the thread of
// the test body. A handler started on a serving thread would still answer correctly, so only that
// comparison would catch it.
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
    // The handler ignores the window part. It is sent along so that the comparison with handled
    // covers a nested optional field as well as the command.
    request.window = TorvaneWindowCommand{.action = TorvaneWindowAction::center};
    const std::string answer = exchange(encodeCommandRequest(request));

    // The search covers the whole answer, so neither a line break inside the JSON nor one at its
    // end is allowed.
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
    // lstat does not follow a symbolic link, so the type, mode and owner checked here are those of
    // the path itself.
    struct stat status {};
    ASSERT_EQ(::lstat(socketPath.c_str(), &status), 0);
    EXPECT_TRUE(S_ISSOCK(status.st_mode));
    // The mask drops the file type bits and keeps the permissions: 0600 is read and write for the
    // owner and nothing for group or others.
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    EXPECT_EQ(status.st_uid, ::geteuid());
}

TEST_F(TorvaneCommandServerTest, AnswersUnreadableAndUndecodableRequestsItself) {
    struct Case {
        std::string bytes;
        std::string message;
    };
    // The two messages tell the stages apart. Empty input and input past the size limit fail while
    // reading, the other rows while decoding. The rows with a version are well-formed JSON, so it
    // is their content that is refused.
    const std::vector<Case> cases = {
        {"", "Could not read command request."},
        {"{", "Could not decode command request."},
        {"not json at all", "Could not decode command request."},
        {R"({"version":4,"command":"Status"})", "Could not decode command request."},
        {R"({"version":4,"command":"focus","focus":{}})", "Could not decode command request."},
        {std::string(200, ' ') + "{}", "Could not read command request."},  // over the injected size limit
    };
    TorvaneCommandServerLimits limits;
    // The last row is 202 bytes long and exceeds this limit, while the longest of the others has
    // 42 bytes and stays under it. Each row therefore fails for its own reason.
    limits.maximumRequestBytes = 100;
    startServer(limits);
    for (const auto& c : cases) {
        EXPECT_EQ(decodeCommandResponse(exchange(c.bytes)), TorvaneCommandResponse::failure(c.message, "invalid-request"))
            << c.bytes;
    }
    // None of these requests may reach the handler; the server builds the failures on its own.
    EXPECT_TRUE(handled.empty());
}

TEST_F(TorvaneCommandServerTest, GivesUpOnAClientThatNeverEndsItsRequest) {
    const TorvaneCommandServerLimits limits;
    startServer(limits);
    const auto answer = whileServing([&] {
        // The client sends the start of an object and never calls finishWriting, so the server
        // sees neither a complete request nor the end of the stream. Only the read timeout can end
        // this wait.
        auto unfinished = idleClient(R"({"version":4,)");
        // Clients are taken in turn: once the next one is answered, this one is being served.
        exchangeOverSocket(sockets, socketPath, encodeCommandRequest(requestFor(TorvaneCommand::status)));
        // The time moves only once the client is being served. Moved earlier, it could pass before
        // the client's wait had begun, and the timeout would then not be reached.
        servingTime->advance(limits.requestReadTimeout);
        return answerOn(*unfinished);
    });
    EXPECT_EQ(answer, TorvaneCommandResponse::failure("Could not read command request.", "invalid-request"));
}

TEST_F(TorvaneCommandServerTest, IdleClientsDelayNobodysCommandAndAreCutLongBeforeACommandTimesOut) {
    const TorvaneCommandServerLimits limits;
    // The default read timeout may be at most a fifth of the command deadline: with a deadline of
    // 30 seconds, for example, at most 6. Raising one default without the other can break this.
    EXPECT_LE(limits.requestReadTimeout * 5, limits.commandDeadline);
    // The handler stores the completion first and sets held afterwards. Since held is atomic, a
    // serving-side thread that sees it true can rely on release being filled.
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
        // Even indexes send nothing and odd ones a single brace, so 20 clients of each kind must
        // be cut in the same way.
        for (int index = 0; index < 40; ++index) idle.push_back(idleClient(index % 2 == 0 ? "" : "{"));
        // This request is complete once finishWriting has been called, so the read timeout no
        // longer concerns it. Only the command deadline does, and that is at least five times as
        // long.
        auto slow = idleClient(encodeCommandRequest(requestFor(TorvaneCommand::focus)));
        slow->finishWriting();
        while (!held) std::this_thread::yield();
        // Answered at once: no deadline has passed.
        const auto status = decodeCommandResponse(
            exchangeOverSocket(sockets, socketPath, encodeCommandRequest(requestFor(TorvaneCommand::status))));
        servingTime->advance(limits.requestReadTimeout);
        std::vector<TorvaneCommandResponse> cut;
        // The answers are collected in the order in which the clients connected, and each of the
        // 40 must be the same read failure.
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
    // The focus request comes first because the status request is sent only after held shows that
    // the focus handler is running.
    EXPECT_EQ(handled, (std::vector{requestFor(TorvaneCommand::focus), requestFor(TorvaneCommand::status)}));
}

TEST_F(TorvaneCommandServerTest, AnswersTimeoutAfterTheDeadlineAndLetsTheCommandFinish) {
    std::optional<Completion<void>> release;
    std::atomic<bool> held = false;
    bool finished = false;
    const TorvaneCommandServerLimits limits;
    makeServer(
        [&](TorvaneCommandRequest request) -> Task<TorvaneCommandResponse> {
            // Status is answered without waiting, so it can serve as a probe while the focus
            // command is still held.
            if (request.command == TorvaneCommand::status) co_return TorvaneCommandResponse::failure("quick", "quick");
            auto keep = [&](Completion<void> done) {
                release = done;
                held = true;
            };
            // The coroutine is suspended here until the test calls release. Setting finished after
            // this point shows that the command was resumed and not dropped at the timeout.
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
        // The two advances add up to exactly the deadline. Nothing may be answered one nanosecond
        // before it, and the timeout is due at the deadline itself, not some time later.
        servingTime->advance(limits.commandDeadline - std::chrono::nanoseconds(1));
        // A deadline that has passed is kept before the next client is served: once another
        // request is answered, an answer that was due would be there.
        exchangeOverSocket(sockets, socketPath, encodeCommandRequest(requestFor(TorvaneCommand::status)));
        std::string early;
        // An open connection with no bytes read is the one outcome that counts as unanswered.
        // Bytes that arrived, or a connection that is no longer open, both count as an early
        // answer.
        const bool answeredEarly = client->readAvailable(early, 4096) != os::LocalConnection::Intake::open || !early.empty();
        servingTime->advance(std::chrono::nanoseconds(1));
        return std::pair{answeredEarly, answerOn(*client)};
    });
    EXPECT_FALSE(answer.first) << "answered before the deadline";
    EXPECT_EQ(answer.second, TorvaneCommandResponse::failure("Command timed out.", "timeout"));
    ASSERT_TRUE(release);
    (*release)();
    // The serving loop has ended, so the test runs the loop once more itself. The stop is posted
    // after the release, so work the release has already queued runs before the loop ends.
    loop.post([&] { loop.stop(); });
    loop.run();
    EXPECT_TRUE(finished);
}

TEST_F(TorvaneCommandServerTest, GivesARegressionRunTheLongDeadline) {
    TorvaneCommandServerLimits limits;
    // The two limits are set to different values so that each result shows which of them was
    // chosen.
    limits.commandDeadline = std::chrono::seconds(1);
    limits.regressionRunDeadline = std::chrono::seconds(6);
    auto regression = [](std::optional<TorvaneRegressionAction> action) {
        auto request = requestFor(TorvaneCommand::regression);
        if (action) request.regression = TorvaneRegressionCommand{.action = *action};
        return request;
    };
    // The payload still asks for a run, but the command is status. The expected one second shows
    // that the long deadline needs both the regression command and the run action; the payload
    // alone is not enough.
    auto runElsewhere = regression(TorvaneRegressionAction::run);
    runElsewhere.command = TorvaneCommand::status;
    EXPECT_EQ(responseDeadline(regression(TorvaneRegressionAction::run), limits), std::chrono::seconds(6));
    EXPECT_EQ(responseDeadline(regression(TorvaneRegressionAction::status), limits), std::chrono::seconds(1));
    EXPECT_EQ(responseDeadline(regression(std::nullopt), limits), std::chrono::seconds(1));
    EXPECT_EQ(responseDeadline(runElsewhere, limits), std::chrono::seconds(1));
}

TEST_F(TorvaneCommandServerTest, AnswersInternalErrorWhenTheHandlerFailsOrItsAnswerCannotBeWritten) {
    // Captured by reference, so the one handler covers both halves: it throws for the first
    // request and returns an unwritable answer for the second.
    bool throws = true;
    makeServer([&](TorvaneCommandRequest) -> Task<TorvaneCommandResponse> {
        if (throws) throw std::runtime_error("boom");
        TorvaneCommandResponse response;
        response.ok = true;
        response.code = "regression-finished";
        response.message = "All 1 regression cases passed.";
        TorvaneRegressionEvidencePayload evidence;
        // JSON has no form for NaN, so the handler succeeds and the failure arises only when its
        // answer is encoded.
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
    // The log names the code of the response that could not be written, here regression-finished,
    // and the reason; the client gets only the general message.
    EXPECT_TRUE(logged("Command API could not encode the response to regression-finished: The number nan has no "
                       "JSON form."));
}

TEST_F(TorvaneCommandServerTest, ClosesAStrangersConnectionUnanswered) {
    testing::StrangerSockets strangerSockets;
    // Only the server is given the stranger sockets. The client below connects through the
    // ordinary ones and sends a valid request, so the empty answer cannot be put down to a bad
    // request.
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
    // The address is built before the fork, which leaves the child nothing but plain system calls
    // to make.
    const auto length = os::makeUnixSocketAddress(socketPath, address);
    ASSERT_TRUE(length);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child changes its group before its user, because it may no longer change the group once
    // it has given up root. It leaves through _exit, so no destructors or exit handlers of the
    // test process run twice.
    if (child == 0) {
        // Only async-signal-safe calls in the child of a threaded process.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
        // If no socket can be made, fd is -1 and connect fails with EBADF, which ends as exit code
        // 2 and not as the expected refusal.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), *length) == 0) ::_exit(1);
        ::_exit(errno == EACCES ? 0 : 2);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The exit code has a meaning only if the child ended normally, so this is checked before it
    // is read.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: connected; 2: another error; 3: could not change user";
}

TEST_F(TorvaneCommandServerTest, StopWakesTheWaitingAcceptAndRemovesTheSocket) {
    auto& running = startServer();
    // The stop runs on another thread so that the wait for it can be limited to ten seconds.
    auto stopped = std::async(std::launch::async, [&] { running.stop(); });
    ASSERT_EQ(stopped.wait_for(std::chrono::seconds(10)), std::future_status::ready) << "stop did not return";
    EXPECT_FALSE(running.isRunning());
    EXPECT_FALSE(std::filesystem::exists(socketPath));
    EXPECT_EQ(sockets.connect(socketPath).error(), os::LocalConnectFailure::noServer);
    // The accept that stop wakes must not be reported as a failure.
    EXPECT_FALSE(logged("Command API accept failed"));
}

TEST_F(TorvaneCommandServerTest, WhenEveryPlaceIsTakenTheClientWaitingLongestMakesRoomButNoRunningCommandDoes) {
    TorvaneCommandServerLimits limits;
    limits.maximumOpenConnections = 2;
    std::vector<Completion<void>> releases;
    // The count is raised after the completion is stored, so whoever reads 2 knows that both
    // entries of releases exist.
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
        // The older and the newer client now hold both places, and the next one is the third
        // connection.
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
        // Releasing the first command frees one place. The answer to the next client is read
        // before the second command is released, so it must have been served while that one was
        // still running.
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
    // The vector has its full size before any thread starts. Each client writes only its own
    // element, so no lock is needed.
    std::vector<std::string> answers(clientCount);
    std::atomic<int> remaining = clientCount;
    std::vector<std::thread> clients;
    for (int index = 0; index < clientCount; ++index) {
        // The index is captured by value because the loop goes on changing it while the threads
        // run.
        clients.emplace_back([&, index] {
            auto request = requestFor(TorvaneCommand::profiles);
            request.profiles = TorvaneProfilesCommand{TorvaneProfilesAction::use, "profile-" + std::to_string(index)};
            try {
                // A failed exchange leaves the answer empty and still reaches the countdown below.
                // Without that the count would never hit zero and the loop would not stop.
                answers[index] = exchangeOverSocket(sockets, socketPath, encodeCommandRequest(request));
            } catch (const std::exception&) {
            }
            if (--remaining == 0) loop.stop();
        });
    }
    // The handlers run on this thread, so it must run the loop while the clients wait. The last
    // client to finish stops it.
    loop.run();
    for (auto& client : clients) client.join();
    for (int index = 0; index < clientCount; ++index) {
        ASSERT_FALSE(answers[index].empty()) << "client " << index;
        // Each client asked for a profile name of its own, so an answer delivered to the wrong
        // client shows up here.
        EXPECT_EQ(decodeCommandResponse(answers[index]).message, "profile-" + std::to_string(index));
    }
    EXPECT_EQ(handled.size(), static_cast<std::size_t>(clientCount));
}


}  // namespace
}  // namespace torvane::torvane_command_server_tests
