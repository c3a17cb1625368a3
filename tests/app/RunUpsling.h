#pragma once
// Runs the upsling executable as a user would, capturing its exit code,
// stdout and stderr, for tests of the command line; every run has a deadline.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include "tests/UniqueName.h"

extern char** environ;

namespace upsling_test {

struct Outcome {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Two `xvfb-run -a` started at once can pick the same display number and one
// fails. Tests run in parallel, so each child starts its search for a free
// number at its own place (holding a lock instead would run them one by one).
inline std::string OwnDisplaySearch(const std::string& wrapper) {
    if (wrapper.rfind("xvfb-run -a ", 0) != 0) return wrapper;
    static int calls = 0;
    const long start = 100 + (static_cast<long>(::getpid()) * 37 + 11L * calls++) % 3000;
    return "xvfb-run -a -n " + std::to_string(start) + " " + wrapper.substr(std::string("xvfb-run -a ").size());
}

// Every spawned game has a deadline: a run that hangs (a limit that never
// comes, a signal it ignores) is killed with its whole process group and the
// test fails saying so, instead of holding the suite until an outer timeout.
// Sanitizer builds run several times slower.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr int SPAWN_DEADLINE_SECONDS = 360;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr int SPAWN_DEADLINE_SECONDS = 360;
#else
inline constexpr int SPAWN_DEADLINE_SECONDS = 120;
#endif
#else
inline constexpr int SPAWN_DEADLINE_SECONDS = 120;
#endif

// Starts argv[0] (a path) in a process group of its own, stdout to `out`
// (a file path, or a pipe's write end when outFd >= 0), stderr to the file
// `err` (kept as this process's when empty).
inline pid_t SpawnGroup(const std::vector<std::string>& args, const std::string& out, const std::string& err,
                        int outFd = -1) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (outFd >= 0) posix_spawn_file_actions_adddup2(&actions, outFd, STDOUT_FILENO);
    else posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (!err.empty())
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attr, 0);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, argv[0], &actions, &attr, argv.data(), environ);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

// The game as a child with its own deadline; a test that signals it itself
// still waits through Wait, so an ignored signal fails instead of hanging.
inline pid_t Spawn(const std::vector<std::string>& args, const std::string& stdoutPath = "/dev/null") {
    return SpawnGroup(args, stdoutPath, "/dev/null");
}

// Waits for pid until `deadline`; past it kills the child's process group,
// reaps it and fails the test naming `what`. Returns the wait status, or -1
// when the child was killed for its deadline.
inline int WaitUntil(pid_t pid, std::chrono::steady_clock::time_point deadline, const std::string& what) {
    int status = 0;
    while (true) {
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) return status;
        if (done < 0 && errno != EINTR) {
            ADD_FAILURE() << what << ": waitpid failed: " << std::strerror(errno);
            return -1;
        }
        if (std::chrono::steady_clock::now() >= deadline) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ::kill(-pid, SIGKILL);  // a group of its own when spawned here
    ::kill(pid, SIGKILL);   // a forked child shares ours
    ::waitpid(pid, &status, 0);
    ADD_FAILURE() << what << ": still running after its deadline; killed";
    return -1;
}

inline int Wait(pid_t pid, const std::string& what, int seconds = SPAWN_DEADLINE_SECONDS) {
    return WaitUntil(pid, std::chrono::steady_clock::now() + std::chrono::seconds(seconds), what);
}

// Runs a shell command line (one that starts the game itself) with wrapper
// before it (e.g. "xvfb-run -a "); killed, with a failure, after `seconds`.
inline Outcome RunUpslingShell(const std::string& args, const std::string& wrapper = "",
                               int seconds = SPAWN_DEADLINE_SECONDS) {
    const std::filesystem::path errPath = std::filesystem::temp_directory_path() /
        (UniqueName("upsling-stderr-") + ".txt");
    const std::string cmd = OwnDisplaySearch(wrapper) + args + " 2>" + errPath.string();
    Outcome r;
    int fds[2];
    if (::pipe(fds) != 0) {
        ADD_FAILURE() << "no pipe for upsling " << args << ": " << std::strerror(errno);
        return r;
    }
    for (const int fd : fds) ::fcntl(fd, F_SETFD, FD_CLOEXEC);  // the next child must not hold this one open
    const pid_t pid = SpawnGroup({"/bin/sh", "-c", cmd}, "", "", fds[1]);
    ::close(fds[1]);
    if (pid <= 0) {
        ::close(fds[0]);
        ADD_FAILURE() << "upsling " << args << " could not start";
        return r;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    // Read until the pipe closes or the deadline passes; the wait below then
    // kills whatever still runs.
    while (true) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd p{fds[0], POLLIN, 0};
        const int ready = ::poll(&p, 1, static_cast<int>(std::min<long long>(left.count(), 1000)));
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) break;
        if (ready == 0) continue;
        char buf[4096];
        const ssize_t n = ::read(fds[0], buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        r.out.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fds[0]);
    const int status = WaitUntil(pid, deadline, "upsling " + wrapper + args + " (" + std::to_string(seconds) + " s)");
    r.exitCode = status >= 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(errPath);
    r.err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    in.close();
    std::error_code ec;
    std::filesystem::remove(errPath, ec);
    return r;
}

// Runs `upsling args` the same way.
inline Outcome RunUpsling(const std::string& args, const std::string& wrapper = "",
                          int seconds = SPAWN_DEADLINE_SECONDS) {
    return RunUpslingShell(std::string(UPSLING_BINARY) + " " + args, wrapper, seconds);
}

// A fresh folder under the system's temporary folder, removed with its contents.
struct TempDir {
    TempDir()
        : path(std::filesystem::temp_directory_path() /
               UniqueName("upsling-test-")) {
        std::filesystem::create_directories(path);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    std::filesystem::path path;
};

inline std::string LastLine(const std::string& text) {
    std::string t = text;
    while (!t.empty() && t.back() == '\n') t.pop_back();
    const auto nl = t.rfind('\n');
    return nl == std::string::npos ? t : t.substr(nl + 1);
}

// The summary line of a headless run (discarded JSON when there is none).
inline nlohmann::json Summary(const std::string& out) { return nlohmann::json::parse(LastLine(out), nullptr, false); }

}  // namespace upsling_test
