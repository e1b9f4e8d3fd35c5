#pragma once
// A telim-modem-sim started for a test: its device path (the first line of its output), the
// lines it prints later, its error output, and its end. The process is stopped (SIGTERM, then
// SIGKILL) when the object goes away.
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace telim::e2e {

using Clock = std::chrono::steady_clock;

class SimProcess {
public:
    /// Starts the program with these arguments; ok() tells whether it runs.
    explicit SimProcess(const std::vector<std::string>& args) {
        int out[2], err[2];
        if (pipe(out) != 0 || pipe(err) != 0) return;
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_adddup2(&fa, out[1], 1);
        posix_spawn_file_actions_adddup2(&fa, err[1], 2);
        posix_spawn_file_actions_addclose(&fa, out[0]);
        posix_spawn_file_actions_addclose(&fa, err[0]);
        std::vector<std::string> all{TELIM_MODEM_SIM};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& a : all)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, argv[0], &fa, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&fa);
        ::close(out[1]);
        ::close(err[1]);
        out_ = out[0];
        err_ = err[0];
        fcntl(out_, F_SETFL, O_NONBLOCK);
        fcntl(err_, F_SETFL, O_NONBLOCK);
    }

    ~SimProcess() {
        if (pid_ > 0 && !exited_) {
            ::kill(pid_, SIGTERM);
            if (waitExit(5000) == -2) {
                ::kill(pid_, SIGKILL);
                waitExit(5000);
            }
        }
        if (out_ >= 0) ::close(out_);
        if (err_ >= 0) ::close(err_);
    }

    SimProcess(const SimProcess&) = delete;
    SimProcess& operator=(const SimProcess&) = delete;

    bool started() const { return pid_ > 0; }

    /// The next line of the standard output, waiting up to `ms`; empty when none came.
    std::string nextLine(int ms = 5000) {
        const auto until = Clock::now() + std::chrono::milliseconds(ms);
        while (true) {
            const auto nl = outText_.find('\n');
            if (nl != std::string::npos) {
                std::string line = outText_.substr(0, nl);
                outText_.erase(0, nl + 1);
                return line;
            }
            if (!pump(out_, outText_, until)) return {};
        }
    }

    /// Waits up to `ms` for the error output to hold `part`.
    bool errorOutputHas(const std::string& part, int ms = 3000) {
        const auto until = Clock::now() + std::chrono::milliseconds(ms);
        while (errText_.find(part) == std::string::npos)
            if (!pump(err_, errText_, until)) return errText_.find(part) != std::string::npos;
        return true;
    }

    /// The error output read so far (after draining what is waiting).
    const std::string& errorOutput() {
        pump(err_, errText_, Clock::now());
        return errText_;
    }

    /// Sends a signal to the program.
    void signal(int sig) { ::kill(pid_, sig); }

    /// Waits up to `ms` for the program to end: its exit code, -1 for a signal, -2 when it is
    /// still running.
    int waitExit(int ms) {
        if (exited_) return exitCode_;
        const auto until = Clock::now() + std::chrono::milliseconds(ms);
        while (true) {
            int status = 0;
            const pid_t r = ::waitpid(pid_, &status, WNOHANG);
            if (r == pid_) {
                exited_ = true;
                exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
                return exitCode_;
            }
            if (Clock::now() >= until) return -2;
            // Keep the pipes flowing while waiting, so the program never blocks on them.
            pump(err_, errText_, Clock::now() + std::chrono::milliseconds(10));
            pump(out_, outText_, Clock::now());
        }
    }

private:
    // Reads what is waiting on fd into text, waiting until `until` for something to come.
    // False when nothing came (deadline or end of the pipe).
    static bool pump(int fd, std::string& text, Clock::time_point until) {
        if (fd < 0) return false;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(std::max<long long>(0, left.count()))) <= 0)
            return false;
        char buf[4096];
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n <= 0) return false;
        text.append(buf, static_cast<std::size_t>(n));
        return true;
    }

    pid_t pid_ = -1;
    int out_ = -1;
    int err_ = -1;
    bool exited_ = false;
    int exitCode_ = 0;
    std::string outText_;
    std::string errText_;
};

} // namespace telim::e2e
