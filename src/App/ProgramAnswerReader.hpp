#pragma once

#include <QByteArray>
#include <QSocketNotifier>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace torvane {

// Reads a short-lived desktop tool's answer without waiting for it: the tool is started on its own
// (never this process's to reap), and what it wrote to its standard output, read up to a bound, is
// handed to `use` once it closed it, if it wrote anything. Dropping the reader stops the reading; the
// tool ends on its own.
class ProgramAnswerReader {
public:
    // Nothing when the tool could not be started (not installed, ...).
    static std::unique_ptr<ProgramAnswerReader> start(std::vector<std::string> arguments,
                                                      std::function<void(const QByteArray&)> use);
    ~ProgramAnswerReader();
    ProgramAnswerReader(const ProgramAnswerReader&) = delete;
    ProgramAnswerReader& operator=(const ProgramAnswerReader&) = delete;

    // Whether the tool's output is still open.
    bool reading() const { return answer_ >= 0; }

private:
    ProgramAnswerReader(int answer, std::function<void(const QByteArray&)> use);
    void readAvailable();
    void finish(bool answered);

    int answer_;
    QSocketNotifier notifier_;
    QByteArray text_;
    std::function<void(const QByteArray&)> use_;
};

}  // namespace torvane
