#pragma once
// What the tests of telimctl against the simulated modem share: running telimctl (with and
// without a deadline), reading back files, and a test's own folder.
#include "SimProcess.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace telim::e2e {

struct CliRun {
    int rc = -1;
    std::string out;
};

/// Runs telimctl with `args`; stdout and stderr together.
inline CliRun telimctl(const std::string& args) {
    CliRun r;
    const std::string cmd = std::string(TELIMCTL_PATH) + " " + args + " 2>&1";
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    while (std::size_t n = std::fread(buf, 1, sizeof buf, p))
        r.out.append(buf, n);
    const int status = ::pclose(p);
    r.rc = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

/// A telimctl run that had to end by a deadline: its exit code (-1 when a signal ended
/// it), what it printed on each stream, and whether the deadline killed it.
struct TimedRun {
    int rc = -1;
    std::string out;
    std::string err;
    bool timedOut = false;
};

/// This process's environment for a program to be started, the variables of `vars`
/// ("NAME=value") in place of its own of the same names; null-terminated. The pointers
/// point into `vars` and `environ`.
inline std::vector<char*> environmentWith(std::vector<std::string>& vars) {
    std::vector<char*> envp;
    for (auto& v : vars)
        envp.push_back(v.data());
    for (char** e = environ; *e; ++e) {
        const char* eq = std::strchr(*e, '=');
        const std::size_t nameLength = eq ? static_cast<std::size_t>(eq - *e) : std::strlen(*e);
        bool replaced = false;
        for (const auto& v : vars)
            replaced = replaced || (v.size() > nameLength && v[nameLength] == '=' &&
                                    v.compare(0, nameLength, *e, nameLength) == 0);
        if (!replaced) envp.push_back(*e);
    }
    envp.push_back(nullptr);
    return envp;
}

/// Runs telimctl with `args` (no shell), the variables of `env` ("NAME=value") added to
/// the environment; killed when it has not ended after `deadlineMs`. Safe to call from
/// several threads at once.
/// Called every few milliseconds while telimctl runs, with its process number (to send it a
/// signal at the moment a test waits for).
using WhileRunning = std::function<void(pid_t)>;

inline TimedRun telimctlWithin(const std::vector<std::string>& args, int deadlineMs,
                               const std::vector<std::string>& env = {},
                               const WhileRunning& whileRunning = {}) {
    TimedRun r;
    int out[2], err[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return r;
    if (::pipe2(err, O_CLOEXEC) != 0) {
        ::close(out[0]);
        ::close(out[1]);
        return r;
    }
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    posix_spawn_file_actions_adddup2(&fa, err[1], 2);
    std::vector<std::string> all{TELIMCTL_PATH};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> vars = env;
    std::vector<char*> envp = environmentWith(vars);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&fa);
    ::close(out[1]);
    ::close(err[1]);
    if (spawned != 0) {
        ::close(out[0]);
        ::close(err[0]);
        return r;
    }
    const auto until = Clock::now() + std::chrono::milliseconds(deadlineMs);
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    std::string* texts[2] = {&r.out, &r.err};
    int open = 2;
    while (open > 0) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
        if (left <= 0) {
            r.timedOut = true;
            ::kill(pid, SIGKILL);
            break;
        }
        const int wait =
            whileRunning ? static_cast<int>(std::min<long long>(left, 5)) : static_cast<int>(left);
        if (::poll(fds, 2, wait) < 0 && errno != EINTR) break;
        if (whileRunning) whileRunning(pid);
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            char buf[4096];
            const ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
            if (n > 0) {
                texts[i]->append(buf, static_cast<std::size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                ::close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
    for (const pollfd& p : fds)
        if (p.fd >= 0) ::close(p.fd);
    int status = 0;
    // Pipes closed early (or the kill): the program ends soon after.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    r.rc = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

inline std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

/// The channel data of a configuration file (what follows the sub-band and the port).
inline std::string channelData(const std::string& path) {
    const std::string line = slurp(path);
    return line.size() >= 266 ? line.substr(line.size() - 266) : line;
}

class TelimctlWithSim : public ::testing::Test {
protected:
    telim::test::TempFolder folder;
    std::filesystem::path dir = folder.path();
    void SetUp() override {
        if (::access("/dev/ptmx", R_OK | W_OK) != 0) GTEST_SKIP() << "no pseudo-terminals here";
    }
    std::string path(const std::string& name) const { return (dir / name).string(); }
};

} // namespace telim::e2e
