/*
 * Runs a program with its standard output on a pipe and collects the bytes as the Qt event loop
 * reports them. start makes the pipe and the reader, readAvailable drains what has arrived, and
 * finish closes the pipe and hands over the text. The descriptor answer_ is also the state: -1
 * means finished.
 */
#include "App/ProgramAnswerReader.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "OS/Linux/DetachedProcess.hpp"
#include "OS/Linux/ProgramAnswer.hpp"

namespace torvane {

namespace {

constexpr auto maximumAnswerBytes = static_cast<qsizetype>(os::programAnswerBytes);

}  // namespace

std::unique_ptr<ProgramAnswerReader> ProgramAnswerReader::start(std::vector<std::string> arguments,
                                                                std::function<void(const QByteArray&)> use) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return nullptr;
    const auto started =
        os::startDetachedProcess(os::DetachedProcessRequest{.arguments = std::move(arguments), .standardOutput = ends[1]});
    ::close(ends[1]);
    // This process's write end is closed by now; left open, it would keep end of file from ever
    // arriving.
    if (!started) {
        ::close(ends[0]);
        return nullptr;
    }
    return std::unique_ptr<ProgramAnswerReader>(new ProgramAnswerReader(ends[0], std::move(use)));
}

ProgramAnswerReader::ProgramAnswerReader(int answer, std::function<void(const QByteArray&)> use)
    : answer_(answer), notifier_(answer, QSocketNotifier::Read), use_(std::move(use)) {
    QObject::connect(&notifier_, &QSocketNotifier::activated, &notifier_, [this] { readAvailable(); });
}

ProgramAnswerReader::~ProgramAnswerReader() {
    notifier_.setEnabled(false);
    if (answer_ >= 0) ::close(answer_);
}

void ProgramAnswerReader::readAvailable() {
    char buffer[512];
    while (answer_ >= 0) {
        const auto got = ::read(answer_, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
        // Zero is end of file and completes the answer; any other read error drops the text.
        if (got <= 0) return finish(got == 0);
        text_.append(buffer, std::min<qsizetype>(got, maximumAnswerBytes - text_.size()));
        if (text_.size() >= maximumAnswerBytes) return finish(true);
    }
}

void ProgramAnswerReader::finish(bool answered) {
    // Disabled before the close, so the notifier never watches a closed descriptor.
    notifier_.setEnabled(false);
    ::close(answer_);
    answer_ = -1;
    if (answered && !text_.isEmpty() && use_) use_(text_);
}

}  // namespace torvane
