#include "Features/CommandAPI/URLActionBatchRunner.hpp"

#include "Features/CommandAPI/CommandURL.hpp"
#include "Foundation/CancellationError.hpp"

namespace torvane {
namespace {

// One request through the handle, holding the handle until the request has finished.
Task<TorvaneCommandResponse> callHandle(std::shared_ptr<const URLActionBatchRunner::Handle> handle,
                                        TorvaneCommandRequest request) {
    co_return co_await (*handle)(std::move(request));
}

}  // namespace

TransientShortcutNoticeContent urlActionNotice(std::string_view message) {
    return TransientShortcutNoticeContent{.title = std::string(message),
                                          .highlights = {},
                                          .highlightLayout = TransientShortcutNoticeHighlightLayout::trailing,
                                          .role = TransientShortcutNoticeRole::warning("link.badge.plus")};
}

URLActionBatchRunner::URLActionBatchRunner(Dependencies dependencies) : dependencies_(std::move(dependencies)) {}

std::optional<std::vector<TorvaneCommandRequest>> parseCommandURLBatch(const std::vector<std::string>& urls,
                                                                      const std::optional<std::string>& scheme) {
    if (!scheme || urls.empty()) return std::nullopt;
    std::vector<TorvaneCommandRequest> requests;
    requests.reserve(urls.size());
    for (const auto& url : urls) {
        auto request = parseCommandURL(url, *scheme);
        if (!request) return std::nullopt;
        requests.push_back(std::move(*request));
    }
    return requests;
}

URLActionBatchRunner::~URLActionBatchRunner() {
    cancelAll();
}

void URLActionBatchRunner::showNotice(std::string_view message) {
    dependencies_.notices.present(urlActionNotice(message), TransientNoticeDisplayDuration::extended, std::nullopt);
}

void URLActionBatchRunner::handleOpenURLs(const std::vector<std::string>& urls, std::optional<Handle> handle) {
    auto parsed = parseCommandURLBatch(urls, dependencies_.scheme);
    if (!parsed) {
        showNotice(urlActionNotSupportedMessage);
        return;
    }
    auto requests = std::move(*parsed);
    if (!handle || !*handle) {
        showNotice(urlActionTooEarlyMessage);
        return;
    }
    queue_.push_back(Batch{std::move(requests), std::make_shared<const Handle>(std::move(*handle))});
    // One worker takes the batches in order; a new one starts only when none is at work.
    if (!worker_ || worker_.isDone()) {
        worker_ = spawn(dependencies_.context, runBatches());
    }
}

void URLActionBatchRunner::cancelAll() {
    queue_.clear();
    // The worker ends here, so a batch that arrives afterwards gets a worker of its own.
    worker_.cancelAndFinish();
    worker_ = {};
    isRunningBatch_ = false;
}

Task<void> URLActionBatchRunner::runBatches() {
    while (!queue_.empty()) {
        Batch batch = std::move(queue_.front());
        queue_.pop_front();
        isRunningBatch_ = true;
        for (auto& request : batch.requests) {
            co_await checkCancellation();
            if (dependencies_.isRunning && !dependencies_.isRunning()) {
                // The program stopped: nothing queued may reach a router that has gone.
                queue_.clear();
                isRunningBatch_ = false;
                co_return;
            }
            // The request runs as a task of its own, so cancelling the batch never withdraws a
            // request the router has begun.
            auto call = spawn(dependencies_.context, callHandle(batch.handle, std::move(request)));
            bool ok = false;
            try {
                ok = (co_await call).ok;
            } catch (const CancellationError&) {
                throw;
            } catch (const std::exception&) {
                ok = false;
            }
            if (!ok) showNotice(urlActionFailedMessage);
        }
        isRunningBatch_ = false;
    }
}

}  // namespace torvane
