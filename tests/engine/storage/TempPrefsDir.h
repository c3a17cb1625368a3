/*
 * Gives a storage test its own directory for as long as one object lives, with helpers to list,
 * read and overwrite raw files by path. The constructor picks and creates the folder, the
 * accessors build on that one stored path, and the destructor deletes the tree. Any file opened
 * inside should therefore be closed before the object goes out of scope.
 */
#pragma once
// A fresh folder under the system temp folder, removed with everything in it
// when the test ends. Holds the prefs.sqlite of one test.

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

namespace upsling_test {

class TempPrefsDir {
public:
    explicit TempPrefsDir(const std::string& label) {
        static std::atomic<int> counter{0};
        std::random_device random;
        // The process id separates test programs running at the same time, and the counter
        // separates objects within one process. The random number covers a process id that comes
        // round again while an old folder is still there.
        dir = std::filesystem::temp_directory_path() /
              ("upsling-" + label + "-" + std::to_string(getpid()) + "-" + std::to_string(counter++) + "-" +
               std::to_string(random()));
        std::filesystem::create_directories(dir);
    }
    ~TempPrefsDir() {
        // With an error_code a failed removal is ignored; an exception leaving a destructor would
        // end the test program.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    // A copy would share the path, and the first of the two to go would delete the folder under
    // the other.
    TempPrefsDir(const TempPrefsDir&) = delete;
    TempPrefsDir& operator=(const TempPrefsDir&) = delete;

    const std::filesystem::path& Dir() const { return dir; }
    std::string PrefsPath() const { return (dir / "prefs.sqlite").string(); }

    // Files whose name starts with the prefix, sorted.
    std::vector<std::filesystem::path> FilesStartingWith(const std::string& prefix) const {
        std::vector<std::filesystem::path> found;
        for (const auto& entry : std::filesystem::directory_iterator(dir)) {
            // Searching backwards from position 0 can match only at the start, so this is a prefix
            // test.
            if (entry.path().filename().string().rfind(prefix, 0) == 0) found.push_back(entry.path());
        }
        // Directory iteration has no defined order, so sorting is what lets a test compare the
        // list directly.
        std::sort(found.begin(), found.end());
        return found;
    }

    static std::string ReadBytes(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    static void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

private:
    std::filesystem::path dir;
};

}  // namespace upsling_test
