/*
 * Starts child programs for runner tests through Poco. RunProcess launches a program and drains
 * standard output and standard error on async threads. It polls for the exit until a limit scaled
 * by WithTimeFactor and kills the program after it. BackgroundProcess keeps its child running,
 * gives its standard output line by line, drains standard error in the background, caches the exit
 * code once seen, and on destruction kills a running child before closing output and waiting for
 * the drain.
 */
#include "ChildProcess.h"

#include "support/TimeFactor.h"

#include <Poco/Pipe.h>
#include <Poco/PipeStream.h>
#include <Poco/Process.h>

#include <future>
#include <iterator>
#include <optional>
#include <thread>

namespace RunnerTest {

namespace {

using Clock = std::chrono::steady_clock;

// Reads a pipe to its end on a thread of its own, so a chatty child never blocks on a full pipe.
std::future<std::string> Drain(Poco::Pipe& pipe) {
    // The lambda holds the pipe by reference, so the Pipe must outlive the future.
    return std::async(std::launch::async, [&pipe] {
        Poco::PipeInputStream in(pipe);
        return std::string(std::istreambuf_iterator<char>(in), {});
    });
}

// Copies each variable into Poco's environment map for launch.
Poco::Process::Env ToEnv(const std::map<std::string, std::string>& env) {
    Poco::Process::Env out;
    for (const auto& [name, value] : env) {
        out[name] = value;
    }
    return out;
}

// Polls for the end of the process; nullopt when it is still running at the deadline.
std::optional<int> WaitUntil(const Poco::ProcessHandle& handle, Clock::time_point deadline) {
    for (;;) {
        // tryWait returns -1 while the process runs. Polls are 10 ms apart, so the result can come
        // up to about 10 ms after the deadline.
        int code = handle.tryWait();
        if (code != -1) {
            return code;
        }
        if (Clock::now() >= deadline) {
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

} // namespace

ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args,
                         const std::map<std::string, std::string>& env, std::chrono::seconds limit) {
    Poco::Pipe out;
    Poco::Pipe err;
    // The empty string and nullptr give the default working directory and no standard input pipe.
    Poco::ProcessHandle handle = Poco::Process::launch(program, args, "", nullptr, &out, &err, ToEnv(env));
    std::future<std::string> output = Drain(out);
    std::future<std::string> errorOutput = Drain(err);

    ProcessResult result;
    std::optional<int> code = WaitUntil(handle, Clock::now() + WithTimeFactor(limit));
    if (!code) {
        result.timedOut = true;
        // After the kill, wait collects the killed process's code, so exitCode is always set.
        Poco::Process::kill(handle);
        code = handle.wait();
    }
    result.exitCode = *code;
    // The outputs are read only after the process has ended or been killed.
    result.output = output.get();
    result.errorOutput = errorOutput.get();
    return result;
}

// The state behind BackgroundProcess. errorOutput is a shared_future so that ErrorOutput can be
// called more than once. exitCode stays empty until an exit is seen.
struct BackgroundProcess::Impl {
    Poco::Pipe out;
    Poco::Pipe err;
    std::optional<Poco::ProcessHandle> handle;
    std::optional<Poco::PipeInputStream> outStream;
    std::shared_future<std::string> errorOutput;
    std::optional<int> exitCode;
};

BackgroundProcess::BackgroundProcess(const std::string& program, const std::vector<std::string>& args,
                                     const std::map<std::string, std::string>& env)
    : impl_(new Impl) {
    impl_->handle.emplace(
        Poco::Process::launch(program, args, "", nullptr, &impl_->out, &impl_->err, ToEnv(env)));
    // Standard output is read synchronously through this stream by ReadLine, while standard error
    // is drained on its own thread.
    impl_->outStream.emplace(impl_->out);
    impl_->errorOutput = Drain(impl_->err);
}

BackgroundProcess::~BackgroundProcess() {
    // The kill comes first so that standard error reaches its end and the drain wait below can
    // return.
    if (IsRunning()) {
        Poco::Process::kill(*impl_->handle);
        impl_->handle->wait();
    }
    impl_->outStream.reset();
    impl_->out.close();
    impl_->errorOutput.wait();
    delete impl_;
}

// A const method that still records the code: impl_ is a pointer, so its pointee may change. Once
// an exit is seen, later calls stop polling.
bool BackgroundProcess::IsRunning() const {
    if (!impl_->exitCode) {
        int code = impl_->handle->tryWait();
        if (code != -1) {
            impl_->exitCode = code;
        }
    }
    return !impl_->exitCode;
}

int BackgroundProcess::Wait(std::chrono::seconds limit) {
    if (!impl_->exitCode) {
        // A timeout leaves exitCode empty, so a later Wait or IsRunning polls again, and this call
        // returns -1.
        impl_->exitCode = WaitUntil(*impl_->handle, Clock::now() + WithTimeFactor(limit));
    }
    return impl_->exitCode.value_or(-1);
}

std::string BackgroundProcess::ErrorOutput() {
    // Blocks until the stderr drain finishes, that is, until the pipe reaches its end.
    return impl_->errorOutput.get();
}

std::string BackgroundProcess::ReadLine() {
    std::string line;
    // At the end of output getline yields an empty line, and the stream state is not reported.
    std::getline(*impl_->outStream, line);
    return line;
}

} // namespace RunnerTest
