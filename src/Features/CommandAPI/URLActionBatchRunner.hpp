#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Features/CommandAPI/TorvaneCommandRequest.hpp"
#include "Features/CommandAPI/TorvaneCommandResponse.hpp"
#include "Foundation/Task.hpp"
#include "Platform/Notices/TransientNoticePresenting.hpp"

namespace torvane {

// The notices of URL actions, word for word.
inline constexpr std::string_view urlActionNotSupportedMessage = "This Torvane URL is not supported.";
inline constexpr std::string_view urlActionTooEarlyMessage = "Torvane just launched. Please try the URL again.";
inline constexpr std::string_view urlActionFailedMessage = "Torvane couldn\u2019t complete this URL action.";

// The requests of one batch of URLs, in order; nothing when the build has no scheme, the batch is
// empty or any one URL is no command of the scheme: a batch runs whole or not at all.
std::optional<std::vector<TorvaneCommandRequest>> parseCommandURLBatch(const std::vector<std::string>& urls,
                                                                      const std::optional<std::string>& scheme);

// The warning a URL action shows for `message`: no highlights, the "link.badge.plus" symbol.
TransientShortcutNoticeContent urlActionNotice(std::string_view message);

// Runs URLs of the program's scheme as commands: each batch (the URLs the desktop opened together)
// is parsed whole first, then its requests go to the command router one at a time, and batches run
// one after another in arrival order. Problems are shown as notices, never returned. Main thread.
class URLActionBatchRunner {
public:
    // The router's handle operation for requests that came as URLs.
    using Handle = std::function<Task<TorvaneCommandResponse>(TorvaneCommandRequest request)>;

    struct Dependencies {
        TaskContext context;
        TransientNoticePresenting& notices;
        // This build's URL scheme; none when the build has none.
        std::optional<std::string> scheme;
        // Whether the program still runs; asked before each request.
        std::function<bool()> isRunning;
    };

    explicit URLActionBatchRunner(Dependencies dependencies);
    ~URLActionBatchRunner();
    URLActionBatchRunner(const URLActionBatchRunner&) = delete;
    URLActionBatchRunner& operator=(const URLActionBatchRunner&) = delete;

    // Queues one batch, in the order given. `handle` is none while the router does not exist (before
    // the services have started, or after stop). A batch with a URL that is not a command of this
    // build runs none of its requests.
    void handleOpenURLs(const std::vector<std::string>& urls, std::optional<Handle> handle);
    // Drops every batch that has not finished; a request already handed to the router is left to
    // finish, but nothing after it runs.
    void cancelAll();
    // Batches queued or running.
    std::size_t pendingBatchCount() const { return queue_.size() + (isRunningBatch_ ? 1 : 0); }

private:
    struct Batch {
        std::vector<TorvaneCommandRequest> requests;
        // Shared with each request it starts: a request outlives its batch when the batch is
        // cancelled, and the handle (a coroutine lambda's captures, say) must live as long.
        std::shared_ptr<const Handle> handle;
    };

    Task<void> runBatches();
    void showNotice(std::string_view message);

    Dependencies dependencies_;
    std::deque<Batch> queue_;
    bool isRunningBatch_ = false;
    TaskHandle<void> worker_;
};

}  // namespace torvane
