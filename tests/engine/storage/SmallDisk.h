#pragma once
// A folder on a filesystem of its own with a few hundred kilobytes: a tmpfs
// mounted for the test and unmounted (with everything in it) when it ends.
// Mounting needs root (or CAP_SYS_ADMIN); where the machine refuses,
// Mounted() is false and Why() says what failed, for the test to skip with.

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "tests/engine/storage/TempPrefsDir.h"

namespace upsling_test {

class SmallDisk {
public:
    // over: an existing folder to mount over (a game's data folder); by default one of its own.
    explicit SmallDisk(std::size_t kilobytes, std::filesystem::path over = {})
        : dir(over.empty() ? base.Dir() : std::move(over)), options("size=" + std::to_string(kilobytes) + "k,mode=0755") {
#ifdef __EMSCRIPTEN__
        why = "the browser build mounts nothing";
#else
        if (::mount("tmpfs", dir.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0) mounted = true;
        else why = std::string("cannot mount a small tmpfs (") + std::strerror(errno) + "; needs root)";
#endif
    }
    ~SmallDisk() {
#ifndef __EMSCRIPTEN__
        if (!mounted) return;
        // Lazily if a file is still open: a test must never leave a mount behind.
        if (::umount2(Dir().c_str(), 0) != 0) ::umount2(Dir().c_str(), MNT_DETACH);
#endif
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool Mounted() const { return mounted; }
    const std::string& Why() const { return why; }
    const std::filesystem::path& Dir() const { return dir; }
    std::string PrefsPath() const { return (Dir() / "prefs.sqlite").string(); }

    std::size_t FreeBytes() const {
        struct statvfs fs {};
        ::statvfs(Dir().c_str(), &fs);
        return static_cast<std::size_t>(fs.f_bavail) * fs.f_frsize;
    }
    // Takes all but `leave` bytes with a filler file (in whole pages).
    void Fill(std::size_t leave) {
        std::ofstream out(Dir() / "filler", std::ios::binary | std::ios::app);
        const std::string page(4096, 'f');
        while (FreeBytes() > leave + page.size() - 1 && out.write(page.data(), page.size())) out.flush();
    }
    void Free() {
        std::error_code ec;
        std::filesystem::remove(Dir() / "filler", ec);
    }
    bool SetReadOnly(bool readOnly) {
#ifdef __EMSCRIPTEN__
        (void)readOnly;
        return false;
#else
        const unsigned long flags = MS_REMOUNT | MS_NOSUID | MS_NODEV | (readOnly ? MS_RDONLY : 0);
        return ::mount(nullptr, Dir().c_str(), nullptr, flags, options.c_str()) == 0;
#endif
    }

private:
    TempPrefsDir base{"small-disk"};
    std::filesystem::path dir;
    std::string options;
    bool mounted = false;
    std::string why;
};

}  // namespace upsling_test
