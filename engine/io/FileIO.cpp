/*
 * Reads a whole file into a string and writes one by way of a temporary file renamed over the
 * target. A failed read comes back as an empty optional, a failed write as false with a message if
 * the caller asked for one.
 */
#include "engine/io/FileIO.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include <unistd.h>

namespace engine::FileIO {

std::optional<std::string> ReadText(const std::string& path) {
    // In blocks: a stream buffer copied into a string stream goes a character
    // at a time, which is slow in the browser build.
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return std::nullopt;
    std::string text;
    char block[16384];
    std::size_t got = 0;
    while ((got = std::fread(block, 1, sizeof block, file)) > 0) text.append(block, got);
    // fread returns 0 both at the end of the file and on an error, so the stream is asked which it
    // was before it is closed. Text read before an error is dropped, not returned as if complete.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) return std::nullopt;
    return text;
}

bool Exists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

bool WriteTextAtomic(const std::string& path, const std::string& text, std::string* error) {
    namespace fs = std::filesystem;
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    std::error_code ec;
    fs::path target(path);
    if (target.has_parent_path()) {
        fs::create_directories(target.parent_path(), ec);
        if (ec) return fail("cannot create folder " + target.parent_path().string() + ": " + ec.message());
    }
    // The process id keeps two processes that save the same path off each other's temporary:
    // process 812 writes prefs.json through prefs.json.tmp812.
    const std::string tmp = path + ".tmp" + std::to_string(::getpid());
    std::FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) return fail("cannot open " + tmp + ": " + std::strerror(errno));
    const bool wrote = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // fflush hands the stdio buffer to the kernel and fsync pushes it to the disk. Both come
    // before the rename, or a crash could leave the target's name on incomplete data.
    const bool flushed = std::fflush(f) == 0 && ::fsync(::fileno(f)) == 0;
    // Kept now, because fclose and remove may overwrite errno before the message is built.
    const int savedErrno = errno;
    std::fclose(f);
    if (!wrote || !flushed) {
        fs::remove(tmp, ec);
        return fail("cannot write " + tmp + ": " + std::strerror(savedErrno));
    }
    fs::rename(tmp, target, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(tmp, ignored);
        return fail("cannot replace " + path + ": " + ec.message());
    }
    return true;
}

}  // namespace engine::FileIO
