#pragma once
// A name for a test's scratch file or folder that no other test process uses
// at the same time. The process id alone is not enough: under node every
// process has the same one.

#include <atomic>
#include <random>
#include <string>

#include <unistd.h>

namespace upsling_test {

inline std::string UniqueName(const std::string& prefix) {
    static const std::string process = std::to_string(::getpid()) + "-" + std::to_string(std::random_device{}());
    static std::atomic<int> counter{0};
    return prefix + process + "-" + std::to_string(counter++);
}

}  // namespace upsling_test
