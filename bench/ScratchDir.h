#pragma once
// A benchmark's data folder. Declare it before the scene: members go in
// reverse order, so it is removed last, after the scene has saved into it.

#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

namespace upsling_bench {

struct ScratchDir {
    explicit ScratchDir(const std::string& prefix)
        : path(std::filesystem::temp_directory_path() / (prefix + std::to_string(::getpid()))) {
        std::filesystem::create_directories(path);
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    std::filesystem::path path;
};

}  // namespace upsling_bench
