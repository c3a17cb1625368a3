#pragma once
// Runs the upsling executable as a user would, capturing its exit code,
// stdout and stderr, for tests of the command line.

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <nlohmann/json.hpp>
#include "tests/UniqueName.h"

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

// wrapper goes before the binary (e.g. "xvfb-run -a ").
// command: a shell command line of its own (one that starts the game itself).
inline Outcome RunUpslingShell(const std::string& command, const std::string& wrapper = "") {
    const std::filesystem::path errPath = std::filesystem::temp_directory_path() /
        (UniqueName("upsling-stderr-") + ".txt");
    const std::string cmd = OwnDisplaySearch(wrapper) + command + " 2>" + errPath.string();
    Outcome r;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[4096];
        while (std::fgets(buf, sizeof buf, p)) r.out += buf;
        const int status = pclose(p);
        r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::ifstream in(errPath);
    r.err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    in.close();
    std::error_code ec;
    std::filesystem::remove(errPath, ec);
    return r;
}

inline Outcome RunUpsling(const std::string& args, const std::string& wrapper = "") {
    return RunUpslingShell(std::string(UPSLING_BINARY) + " " + args, wrapper);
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
