// The command server's socket file and its accepting: whose file it removes, where it listens, and
// accepts that fail.

#include "Features/CommandAPI/TorvaneCommandServerFixture.hpp"

namespace torvane::torvane_command_server_socket_tests {
namespace {

using namespace torvane_command_server_test_support;
using testing::exchangeOverSocket;

TEST_F(TorvaneCommandServerTest, ASecondServerLeavesALiveSocketAlone) {
    auto& first = startServer();
    // Built directly and not with makeServer(), which stores its server in the fixture and would
    // destroy the first one.
    TorvaneCommandServer second("dev.brandvik.Torvane.debug", {socketPath}, recordingHandler(), TaskContext(loop, loop),
                                sockets, appLogger, telemetry);
    second.start();
    EXPECT_FALSE(second.isRunning());
    EXPECT_TRUE(logged("Command API socket at " + socketPath + " is served by another running instance"));
    // The one recorded state is the second server's failure; the first server's successful start
    // adds none.
    EXPECT_EQ(stateResults(), (std::vector<std::string>{"bindFailed"}));
    EXPECT_TRUE(roundTrip(requestFor(TorvaneCommand::status)).ok);
    // The second server never got to listen, so its stop must leave the file to the first, whose
    // own stop then removes it.
    second.stop();
    EXPECT_TRUE(std::filesystem::exists(socketPath));
    first.stop();
    EXPECT_FALSE(std::filesystem::exists(socketPath));
}

TEST_F(TorvaneCommandServerTest, StopLeavesASocketThatAnotherServerBoundSinceAlone) {
    auto& first = startServer();
    // Removing the file does not close the first server's socket; it only frees the path, so the
    // second server can bind a new socket under the same name.
    std::filesystem::remove(socketPath);
    TorvaneCommandServer second("dev.brandvik.Torvane.debug", {socketPath}, recordingHandler(), TaskContext(loop, loop),
                                sockets, appLogger, telemetry);
    second.start();
    ASSERT_TRUE(second.isRunning());
    // The file at the path now belongs to the second server. Stopping by path alone would delete
    // it and cut that server off from new clients, which the round trip below would show.
    first.stop();
    EXPECT_TRUE(std::filesystem::exists(socketPath));
    EXPECT_TRUE(roundTrip(requestFor(TorvaneCommand::apps)).ok);
}

TEST_F(TorvaneCommandServerTest, StartsOnceAndStopsOnce) {
    auto& running = startServer();
    running.start();
    // The first start logs one message; a second start that listened again or reported an error
    // would add another.
    EXPECT_EQ(logStore->messages().size(), 1u);
    running.stop();
    // The first stop has removed the socket, so this creates an ordinary file at the same path.
    // The repeated stop must do nothing, or it would delete that file.
    std::ofstream(socketPath) << "someone else's";
    running.stop();
    EXPECT_TRUE(std::filesystem::exists(socketPath));
}

TEST_F(TorvaneCommandServerTest, RefusesAPathThatDoesNotFitASocketAddressAndTouchesNothing) {
    // A Unix socket address on Linux holds 108 bytes of path. The 100-character folder and
    // "/command.sock" make 113 before the temporary folder is even counted.
    const auto folder = directory.path() / std::string(100, 'f');
    std::filesystem::create_directories(folder);
    // Must be changed before startServer(), which reads the path when it builds the server.
    socketPath = (folder / "command.sock").string();
    std::ofstream(socketPath) << "kept";
    startServer();
    EXPECT_FALSE(server->isRunning());
    EXPECT_TRUE(logged("Command API socket path is too long: " + socketPath));
    EXPECT_EQ(stateResults(), std::vector<std::string>{"socketPathTooLong"});
    std::ifstream kept(socketPath);
    // Reading the content back shows that the file was neither replaced nor truncated.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "kept");
}

TEST_F(TorvaneCommandServerTest, ListensAtTheFirstPathThatFitsAndIsFree) {
    const auto longFolder = directory.path() / std::string(100, 'f');
    std::filesystem::create_directories(longFolder);
    const std::string tooLong = (longFolder / "command.sock").string();
    const std::string blocked = (directory.path() / "blocked.sock").string();
    std::ofstream(blocked) << "kept";
    // Two unusable candidates come before the good one: the first is too long, the second is taken
    // by a regular file. The server has to pass over both and listen at the third.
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
    // Failures at single paths are logged, but no failed state is recorded once a later path
    // works.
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
    // Empty until the focus request arrives. It is filled and called on the test's thread, which
    // also serves the loop.
    std::optional<Completion<void>> release;
    std::atomic<bool> held = false;  // the client's thread waits on this, never on `release` itself
    // Focus suspends until the test releases it, while other commands answer at once, so the
    // closing status request needs no release.
    makeServer([&](TorvaneCommandRequest request) -> Task<TorvaneCommandResponse> {
        if (request.command == TorvaneCommand::focus) {
            // Stores the completion before raising the flag, so by the time the client may leave,
            // the test has something to release.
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
    // What the next accept yields: a failed result, or a client whose request cannot be read.
    enum class Step { fail, accept };

    explicit ScriptedAcceptSockets(std::vector<Step> script) : script_(std::move(script)) {}

    // The same number as the scripted client's peerUserID(), so the client appears to belong to
    // the server's own user.
    std::uint32_t currentUserID() const override { return 1000; }
    // Creates no file. The listener keeps a reference to this object, which must therefore outlive
    // it.
    std::expected<std::unique_ptr<os::LocalListener>, os::LocalListenFailure> listen(const std::string& path,
                                                                                     int) override {
        return std::make_unique<Listener>(*this, path);
    }
    using os::LocalSockets::connect;
    std::expected<std::unique_ptr<os::LocalConnection>, os::LocalConnectFailure> connect(const std::string&,
                                                                                         Duration) override {
        // Reports that nobody serves the path, so a server that looks for a running instance finds
        // none.
        return std::unexpected(os::LocalConnectFailure::noServer);
    }

    // Waits (on the real clock, only so a broken server cannot hang the test) until every step
    // was played.
    bool waitUntilPlayed() {
        // A step counts as played once it is handed out, which may be before the server has dealt
        // with it.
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

    // The script position and the closed flag live in the owner, under its mutex, so the test can
    // watch progress without reaching the listener.
    class Listener final : public os::LocalListener {
    public:
        Listener(ScriptedAcceptSockets& owner, std::string path) : owner_(owner), path_(std::move(path)) {}
        const std::string& path() const override { return path_; }
        // The blocking form: it hands out steps while any are left, then sleeps until close().
        // Closing is checked first, so leftover steps are not played afterwards, and wake() does
        // not end this wait.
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
        // Notifies everyone because accept(), waitForActivity() and the test may be waiting on the
        // same condition variable.
        void close() override {
            std::lock_guard lock(owner_.mutex_);
            owner_.closed_ = true;
            owner_.changed_.notify_all();
        }
        // Returns at once if there is a connection to watch or a scripted step to accept;
        // otherwise it sleeps until woken or closed. With lookForClients false, remaining steps do
        // not count, so a server that is pausing between accepts really waits.
        Activity waitForActivity(std::span<const Watch> watches, bool lookForClients, Duration) override {
            std::unique_lock lock(owner_.mutex_);
            Activity activity;
            // Its connections fail at once, so they can always go on.
            for (std::size_t index = 0; index < watches.size(); ++index) activity.ready.push_back(index);
            activity.clientWaiting = lookForClients && owner_.next_ < owner_.script_.size();
            if (activity.ready.empty() && !activity.clientWaiting) {
                // The flag remembers a wake() that came before the wait began, so it is not lost;
                // it is cleared after the wait so the next one can block again.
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
        // The non-blocking form: it takes the next step like accept(), but answers "none" when the
        // script has run out.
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
        // Guarded by the owner's mutex, like the state kept in the owner.
        bool woken_ = false;
    };

    std::vector<Step> script_;
    std::mutex mutex_;
    std::condition_variable changed_;
    // Index of the next step to hand out; when it equals the script's size, everything was played.
    std::size_t next_ = 0;
    bool closed_ = false;
};

TEST(AcceptFailureBackoffTest, PausesLongerWhileFailuresGoOnAndLogsOncePerEpisode) {
    using std::chrono::milliseconds;
    AcceptFailureBackoff backoff(milliseconds(100), milliseconds(700));
    using Decision = AcceptFailureBackoff::Decision;
    // Each pair is the pause and whether to log. The pause doubles from 100 to 200 to 400; the
    // next would be 800 and is held at the limit of 700. Only the first failure asks for a log
    // line.
    const std::vector<Decision> firstEpisode = {{milliseconds(100), true},
                                                {milliseconds(200), false},
                                                {milliseconds(400), false},
                                                {milliseconds(700), false},
                                                {milliseconds(700), false}};
    for (const auto& expected : firstEpisode) EXPECT_EQ(backoff.failed(), expected);
    // A success returns the number of failures it ends and resets the count, so a second success
    // returns 0 and the next failure starts again at 100 with a log line.
    EXPECT_EQ(backoff.succeeded(), 5u);
    EXPECT_EQ(backoff.succeeded(), 0u);
    EXPECT_EQ(backoff.failed(), (Decision{milliseconds(100), true}));
}

TEST_F(TorvaneCommandServerTest, AFailingAcceptIsLoggedOncePerEpisodeNotOnEveryRetry) {
    using Step = ScriptedAcceptSockets::Step;
    // Two episodes: 1000 failures ended by one accepted client, then 5 more failures. That must
    // give two failure messages, not 1005.
    std::vector<Step> script(1000, Step::fail);
    script.push_back(Step::accept);
    script.insert(script.end(), 5, Step::fail);
    ScriptedAcceptSockets scripted(std::move(script));
    TorvaneCommandServerLimits limits;
    // Zero pauses let the server run through the script without waiting between retries.
    limits.acceptRetryFirstPause = Duration::zero();
    limits.acceptRetryLongestPause = Duration::zero();
    makeServer(recordingHandler(), limits, &scripted).start();
    ASSERT_TRUE(scripted.waitUntilPlayed());
    // Stops before the log is read and while the scripted sockets still exist, since the fixture's
    // server outlives this local object.
    server->stop();

    const auto messages = logMessages();
    EXPECT_EQ(std::ranges::count(messages, std::string("Command API accept failed")), 2);
    // The number is the length of the first episode; the second is never ended by a success and so
    // gets no such message.
    EXPECT_TRUE(logged("Command API accepting again after 1000 failed accepts"));
}

TEST(CommandSocketPathTest, SanitizesTheBundleIdentifierByCharacter) {
    EXPECT_EQ(commandSocketPath("dev.brandvik.Torvane"), "/tmp/torvane.dev.brandvik.Torvane.sock");
    // The underscore and the space each become a hyphen, while the dot and the accented letter
    // stay.
    EXPECT_EQ(commandSocketPath("a_b c.\u00e9"), "/tmp/torvane.a-b-c.\u00e9.sock");
    // Replacement goes by character, not by byte: the emoji takes four bytes in UTF-8 but gives
    // one hyphen, next to the one for the slash. The combining accent stays with its letter, and
    // the non-ASCII digit is kept.
    EXPECT_EQ(commandSocketPath("e\u0301x/\U0001F600\u0662"), "/tmp/torvane.e\u0301x--\u0662.sock");
    EXPECT_EQ(commandSocketPath(""), "/tmp/torvane..sock");
}


}  // namespace
}  // namespace torvane::torvane_command_server_socket_tests
