/*
 * Collects JSON lines in one memory buffer per service and moves them to size-bounded files and an
 * optional sink. Append fills pending under bufferMutex; WriteOut, reached from Loop or Flush with
 * fileMutex held, swaps pending into writing and does the file work with bufferMutex free, so
 * appending threads do not wait for the disk. Where both locks are held, fileMutex is taken first.
 * JsonLineBuilder composes the lines: a Begin, an optional Value, the parameters, then End, whose
 * view points into the builder's buffer and lasts until the next Begin.
 */
#include "game/services/AnalyticsWriter.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>
#include <filesystem>
#include <iterator>

#include <fmt/format.h>

#include "engine/core/Log.h"

namespace game {

AnalyticsWriter::AnalyticsWriter(std::string folderPath, std::size_t maxBytes)
    : folder(std::move(folderPath)), maxFileBytes(std::max<std::size_t>(maxBytes, 1024)) {
    // Not the game's seeded random: two runs of one seed are two sessions.
    std::random_device random;
    session = (static_cast<std::uint64_t>(random()) << 32) ^ random();
    // Keeps 0 out of real ids; it is what a default EventId carries.
    if (session == 0) session = 1;
    // Without a folder no worker starts, and Append and Flush return at once.
    if (folder.empty()) return;
#ifdef __EMSCRIPTEN__
    lastWrite = std::chrono::steady_clock::now();  // no threads: Append writes out when due
#else
    worker = std::thread([this] { Loop(); });
#endif
}

// Loop leaves on stopping without a last write, so the Flush after the join picks up what is still
// pending. It also feeds the sink, and the files close only after it.
AnalyticsWriter::~AnalyticsWriter() {
    {
        std::lock_guard lock(bufferMutex);
        stopping = true;
    }
    wake.notify_all();
    if (worker.joinable()) worker.join();
    Flush();
    for (Service& s : services) {
        if (s.file) std::fclose(s.file);
    }
}

// The worker may already be running, and push_back can move the whole vector, which holds both the
// files and the buffers; hence both locks, in the usual order.
int AnalyticsWriter::AddService(std::string name) {
    std::lock_guard files(fileMutex);
    std::lock_guard lock(bufferMutex);
    Service s;
    s.name = std::move(name);
    if (!folder.empty()) s.pending.reserve(4096);
    services.push_back(std::move(s));
    return static_cast<int>(services.size()) - 1;
}

std::string AnalyticsWriter::PathOf(int service) const {
    return (std::filesystem::path(folder) / (services[static_cast<std::size_t>(service)].name + ".jsonl")).string();
}

void AnalyticsWriter::Append(int service, std::string_view line) {
    if (folder.empty() || service < 0) return;
    bool wakeWorker = false;
    {
        std::lock_guard lock(bufferMutex);
        std::string& pending = services[static_cast<std::size_t>(service)].pending;
        // Line and newline go in under one lock, so a swap cannot fall between them.
        pending.append(line);
        pending.push_back('\n');
        // urgent stays set until WriteOut has swapped the buffers, so a burst of appends past the
        // limit wakes the worker once and not for each line.
        if (pending.size() >= FLUSH_BYTES && !urgent) wakeWorker = urgent = true;
    }
#ifdef __EMSCRIPTEN__
    const auto now = std::chrono::steady_clock::now();
    if (wakeWorker || now - lastWrite >= WRITE_INTERVAL) {
        lastWrite = now;
        Flush();
    }
#else
    if (wakeWorker) wake.notify_one();
#endif
}

void AnalyticsWriter::Flush() {
    if (folder.empty()) return;
    std::lock_guard files(fileMutex);
    WriteOut();
}

void AnalyticsWriter::WriteOut() {
    {
        std::lock_guard lock(bufferMutex);
        for (Service& s : services) {
            // Cleared before the swap, pending gets back an empty buffer that in practice keeps
            // its capacity; the two strings take turns and stop allocating once grown.
            s.writing.clear();
            s.writing.swap(s.pending);
        }
        urgent = false;
    }
    for (std::size_t i = 0; i < services.size(); ++i) {
        Service& s = services[i];
        if (s.writing.empty()) continue;
        // Comes before the file checks, so a service whose own file has failed still reaches the
        // sink.
        if (sink) sink->Take(s.name, s.writing);
        if (s.failed) continue;
        // With a 1048576-byte limit, a file of 1040000 bytes and a block of 10000 rotates first.
        // The block is not split, and the fileBytes > 0 test keeps a block larger than the limit
        // from rotating an empty file.
        if (s.file && s.fileBytes > 0 && s.fileBytes + s.writing.size() > maxFileBytes) Rotate(i);
        if (!s.file && !Open(i)) continue;
        if (std::fwrite(s.writing.data(), 1, s.writing.size(), s.file) != s.writing.size() || std::fflush(s.file) != 0) {
            // Lasts for the writer's life: later blocks skip this file, so the error is logged
            // once.
            s.failed = true;
            engine::LogError("Analytics: writing {} failed; its events are dropped", PathOf(static_cast<int>(i)));
            continue;
        }
        s.fileBytes += s.writing.size();
    }
}

bool AnalyticsWriter::Open(std::size_t index, bool mayRotate) {
    Service& s = services[index];
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const std::string path = PathOf(static_cast<int>(index));
    s.file = std::fopen(path.c_str(), "ab");
    if (!s.file) {
        s.failed = true;
        engine::LogError("Analytics: cannot open {} for appending; its events are dropped", path);
        return false;
    }
    const auto size = std::filesystem::file_size(path, ec);
    s.fileBytes = ec ? 0 : static_cast<std::size_t>(size);
    // A file left over large by an earlier run is rotated before it grows further.
    if (mayRotate && s.fileBytes >= maxFileBytes) {
        Rotate(index);
        // Passing false limits this to one rotation: if the rename did not work, the large file is
        // simply opened again and appended to instead of recursing without end.
        return Open(index, false);
    }
    return true;
}

std::string AnalyticsWriter::RotatedPath(std::size_t index, int generation) const {
    return (std::filesystem::path(folder) /
            (services[index].name + "." + std::to_string(generation) + ".jsonl")).string();
}

void AnalyticsWriter::Rotate(std::size_t index) {
    Service& s = services[index];
    if (s.file) std::fclose(s.file);
    s.file = nullptr;
    s.fileBytes = 0;
    std::error_code ec;
    std::filesystem::remove(RotatedPath(index, KEPT_FILES), ec);
    for (int g = KEPT_FILES - 1; g >= 1; --g) {
        std::filesystem::rename(RotatedPath(index, g), RotatedPath(index, g + 1), ec);
    }
    std::filesystem::rename(PathOf(static_cast<int>(index)), RotatedPath(index, 1), ec);
}

void AnalyticsWriter::Loop() {
    std::unique_lock lock(bufferMutex);
    while (!stopping) {
        wake.wait_for(lock, WRITE_INTERVAL, [this] { return stopping || urgent; });
        if (stopping) break;
        // WriteOut locks bufferMutex itself, and fileMutex has to come first, so keeping this lock
        // would deadlock.
        lock.unlock();
        {
            std::lock_guard files(fileMutex);
            WriteOut();
        }
        lock.lock();
    }
}

std::string_view LineKindName(LineKind kind) {
    switch (kind) {
        case LineKind::Event: return "event";
        case LineKind::SdkInitialized: return "sdk_initialized";
        case LineKind::AppActivated: return "app_activated";
        case LineKind::UserProperty: return "user_property";
    }
    // Reached only by a value outside the enum; with no default case, compilers can warn when a
    // new kind lacks a name.
    return "event";
}

void JsonLineBuilder::Start(EventId id, double wallSeconds, double monotonicSeconds, LineKind kind) {
    line.clear();
    firstParam = true;
    paramsOpen = false;
    refused = !std::isfinite(wallSeconds) || !std::isfinite(monotonicSeconds);
    // Leaves the object open for the members that follow; End closes it. Session 0x1a with seq 7
    // gives the id 000000000000001a-7, and times carry milliseconds.
    fmt::format_to(std::back_inserter(line), "{{\"v\":{},\"id\":\"{:016x}-{}\",\"t\":{:.3f},\"mono\":{:.3f},\"kind\":\"{}\"",
                   SCHEMA_VERSION, id.session, id.seq, wallSeconds, monotonicSeconds, LineKindName(kind));
}

JsonLineBuilder& JsonLineBuilder::Begin(EventId id, double wallSeconds, double monotonicSeconds,
                                        std::string_view event) {
    Start(id, wallSeconds, monotonicSeconds, LineKind::Event);
    line.append(",\"event\":");
    String(event);
    return *this;
}

JsonLineBuilder& JsonLineBuilder::Begin(EventId id, double wallSeconds, double monotonicSeconds, LineKind kind) {
    Start(id, wallSeconds, monotonicSeconds, kind);
    return *this;
}

JsonLineBuilder& JsonLineBuilder::Value(double value) {
    if (!std::isfinite(value)) {
        // The chain goes on as usual after a refusal; End then answers with an empty view, and the
        // next Start clears the flag.
        refused = true;
        return *this;
    }
    line.append(",\"value\":");
    fmt::format_to(std::back_inserter(line), "{}", value);
    return *this;
}

JsonLineBuilder& JsonLineBuilder::BeginParams() {
    line.append(",\"params\":{");
    paramsOpen = true;
    return *this;
}

JsonLineBuilder& JsonLineBuilder::Param(std::string_view key, long long value) {
    Key(key);
    fmt::format_to(std::back_inserter(line), "{}", value);
    return *this;
}

JsonLineBuilder& JsonLineBuilder::Param(std::string_view key, std::string_view text) {
    Key(key);
    String(text);
    return *this;
}

std::string_view JsonLineBuilder::End() {
    // A line without parameters still gets an empty params object, so the two closing braces fit
    // in either case.
    if (!paramsOpen) BeginParams();
    line.append("}}");
    if (refused) return {};
    return line;
}

void JsonLineBuilder::Key(std::string_view key) {
    if (!firstParam) line.push_back(',');
    firstParam = false;
    String(key);
    line.push_back(':');
}

void JsonLineBuilder::String(std::string_view text) {
    line.push_back('"');
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        switch (c) {
            case '"': line.append("\\\""); break;
            case '\\': line.append("\\\\"); break;
            case '\n': line.append("\\n"); break;
            case '\r': line.append("\\r"); break;
            case '\t': line.append("\\t"); break;
            default:
                if (u < 0x20) fmt::format_to(std::back_inserter(line), "\\u{:04x}", u);
                else line.push_back(c);
        }
    }
    line.push_back('"');
}

}  // namespace game
