/*
 * Drains a disk queue of JSON lines from its head in HTTP batches, on one worker thread. Take tags
 * incoming lines and appends them; Loop wakes on a timer or a kick and calls SendBatch, which
 * reads the head, sends it through Post and rewrites the file without the settled lines. The file
 * and queueBytes are shared by the appending thread and the worker under queueMutex, which is free
 * during the request so that appends do not wait for the network. The other lock, mutex, covers
 * the wake flags and the request in flight.
 */
#include "game/services/AnalyticsUploader.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <set>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/io/FileIO.h"
#include "engine/io/Http.h"
#include "game/services/HttpClient.h"

namespace game {

namespace {

// The line's id, or empty when the line is not one of ours.
std::string IdOf(const std::string& line) {
    // With exceptions off, malformed text parses to a discarded value, which is not an object, so
    // the next test covers broken lines as well as arrays and bare numbers.
    const nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
    if (!j.is_object()) return {};
    const auto it = j.find("id");
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

// The thread starts last, when session and queueBytes are set. batchSize is raised to at least 1,
// since with 0 each batch would be empty and nothing would be sent. A queue file whose size cannot
// be read, such as one not yet created, counts as 0 bytes.
AnalyticsUploader::AnalyticsUploader(UploaderSettings s) : settings(std::move(s)) {
    settings.batchSize = std::max(1, settings.batchSize);
    std::random_device random;
    session = (static_cast<std::uint64_t>(random()) << 32) ^ random();
    std::error_code ec;
    const auto size = std::filesystem::file_size(settings.queuePath, ec);
    queueBytes = ec ? 0 : static_cast<std::size_t>(size);
#ifndef __EMSCRIPTEN__
    if (!settings.url.empty()) worker = std::thread([this] { Loop(); });
#endif
}

AnalyticsUploader::~AnalyticsUploader() {
    {
        // Post checks stopping and registers its client under this same lock, so a request is
        // either seen here and stopped or does not start; the join then need not wait out a
        // time-out.
        std::lock_guard lock(mutex);
        stopping = true;
#ifndef __EMSCRIPTEN__
        if (inFlight) inFlight->Stop();
#endif
    }
    wake.notify_all();
    if (worker.joinable()) worker.join();
}

void AnalyticsUploader::Take(std::string_view service, std::string_view lines) {
    if (settings.url.empty() || settings.queuePath.empty()) return;
    // Each line gets its service as its first member: {"service":"…", then the line's own.
    std::string block;
    block.reserve(lines.size() + 32 * static_cast<std::size_t>(std::count(lines.begin(), lines.end(), '\n')));
    std::size_t at = 0;
    while (at < lines.size()) {
        std::size_t end = lines.find('\n', at);
        if (end == std::string_view::npos) end = lines.size();
        const std::string_view line = lines.substr(at, end - at);
        at = end + 1;
        if (line.size() < 2 || line.front() != '{') continue;
        // The line's own opening brace is replaced by the new one: {"v":1,… from social becomes
        // {"service":"social","v":1,…
        block += fmt::format("{{\"service\":\"{}\",", service);
        block.append(line.substr(1));
        block.push_back('\n');
    }
    if (block.empty()) return;
    // The block is composed before the lock is taken, so the worker is held up only for the file
    // append and a possible trim.
    std::lock_guard lock(queueMutex);
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(settings.queuePath).parent_path(), ec);
    if (std::FILE* f = std::fopen(settings.queuePath.c_str(), "ab")) {
        const bool ok = std::fwrite(block.data(), 1, block.size(), f) == block.size();
        std::fclose(f);
        if (ok) queueBytes += block.size();
    }
    if (queueBytes > settings.maxQueueBytes) Bound();
}

std::size_t AnalyticsUploader::QueuedBytes() const {
    std::lock_guard lock(queueMutex);
    return queueBytes;
}

void AnalyticsUploader::Kick() {
    {
        // Set under the lock the wait uses, so the wake-up cannot fall between Loop's check and
        // its sleep. A kick during a request is kept and ends the next wait at once.
        std::lock_guard lock(mutex);
        kicked = true;
    }
    wake.notify_all();
}

std::vector<std::string> AnalyticsUploader::ReadQueue() const {
    std::vector<std::string> lines;
    const auto text = engine::FileIO::ReadText(settings.queuePath);
    if (!text) return lines;
    std::size_t at = 0;
    while (at < text->size()) {
        std::size_t end = text->find('\n', at);
        if (end == std::string::npos) break;  // a torn last line (a killed process) is not a line yet
        if (end > at) lines.emplace_back(*text, at, end - at);
        at = end + 1;
    }
    return lines;
}

void AnalyticsUploader::WriteQueue(const std::vector<std::string>& lines, std::size_t from) {
    std::string text;
    for (std::size_t i = from; i < lines.size(); ++i) {
        text += lines[i];
        text.push_back('\n');
    }
    if (engine::FileIO::WriteTextAtomic(settings.queuePath, text)) queueBytes = text.size();
}

// The oldest lines go, down to three quarters of the bound, so the next
// appends do not rewrite the file each time.
void AnalyticsUploader::Bound() {
    const std::vector<std::string> lines = ReadQueue();
    std::size_t total = 0;
    for (const std::string& l : lines) total += l.size() + 1;
    std::size_t from = 0;
    // With a bound of 1000 the target is 750: ten lines of 110 bytes, newline included, make 1100,
    // and four go (990, 880, 770, 660).
    const std::size_t target = settings.maxQueueBytes / 4 * 3;
    while (from < lines.size() && total > target) total -= lines[from++].size() + 1;
    WriteQueue(lines, from);
    dropped += from;
    droppedUnreported += from;
}

#ifndef __EMSCRIPTEN__
// Returns the HTTP status, or 0 when there was no answer at all; SendBatch treats 0 as a failure
// to retry.
int AnalyticsUploader::Post(const std::string& body, std::string& error) {
    const auto [origin, path] = SplitHttpAddress(settings.url);
    engine::HttpOpen open = engine::OpenHttpClient(origin);
    if (!open.client) {
        error = open.invalidAddress ? "the collector address is not valid" : open.error;
        return 0;
    }
    engine::HttpClient& client = *open.client;
    client.SetTimeouts(settings.timeoutSeconds);
    {
        std::lock_guard lock(mutex);
        if (stopping) return 0;
        inFlight = &client;
    }
    const engine::HttpClient::Result result = client.Post(path, body, "application/json");
    {
        // Cleared under the lock before the client goes out of scope, so the destructor cannot
        // call Stop on a destroyed object.
        std::lock_guard lock(mutex);
        inFlight = nullptr;
    }
    if (!result.ok) {
        error = result.error;
        return 0;
    }
    return result.status;
}
#else
int AnalyticsUploader::Post(const std::string&, std::string& error) {
    error = "no uploads in the browser build";
    return 0;
}
#endif

AnalyticsUploader::Answer AnalyticsUploader::SendBatch() {
    std::vector<std::string> batch;
    std::set<std::string> ids;
    std::uint64_t reportDropped = 0;
    {
        // Held only while the batch is picked; the lines stay in the file until the answer is
        // known, so a process killed during the request loses none of them.
        std::lock_guard lock(queueMutex);
        std::vector<std::string> lines = ReadQueue();
        for (std::string& l : lines) {
            if (static_cast<int>(batch.size()) >= settings.batchSize) break;
            const std::string id = IdOf(l);
            if (id.empty()) continue;  // not a line of ours: it is dropped with the batch it sits in
            ids.insert(id);
            batch.push_back(std::move(l));
        }
        reportDropped = droppedUnreported;
    }
    if (batch.empty()) return Answer::Nothing;
    const double wall = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    // The queued lines are already JSON objects and go into the array unparsed. A retry takes a
    // new batch number, while the lines keep their ids.
    std::string body = fmt::format("{{\"schema\":1,\"batch\":\"{:016x}-{}\",\"sent_at\":{:.3f},\"dropped\":{},\"events\":[",
                                   session, ++batches, wall, reportDropped);
    for (std::size_t i = 0; i < batch.size(); ++i) {
        if (i > 0) body.push_back(',');
        body += batch[i];
    }
    body += "]}";
    std::string error;
    const int status = Post(body, error);
    const bool taken = status >= 200 && status < 300;
    // 408 and 429 are passing conditions and count as failures, as do 0, 3xx and 5xx; any other
    // 4xx settles the batch.
    const bool refusedForGood = status >= 400 && status < 500 && status != 408 && status != 429;
    if (!taken && !refusedForGood) {
        ++failures;
        return Answer::Failed;
    }
    // Off the head: the sent lines (the bound may have dropped some of them
    // meanwhile) and anything before them that is no line of ours.
    std::lock_guard lock(queueMutex);
    const std::vector<std::string> lines = ReadQueue();
    std::size_t from = 0;
    while (from < lines.size()) {
        const std::string id = IdOf(lines[from]);
        // Stops at the first line with an id that was not sent. If A, B and C were sent and the
        // bound has since dropped A, the file holds B, C, D: two lines go and D stays.
        if (!id.empty() && !ids.count(id)) break;
        ++from;
    }
    WriteQueue(lines, from);
    // Only the reported count is settled: with 5 reported and 3 more dropped during the request, 8
    // - 5 leaves 3 for the next batch. A failed batch returns earlier and keeps the whole count.
    droppedUnreported -= std::min(droppedUnreported, reportDropped);
    (taken ? sent : refused) += batch.size();
    return taken ? Answer::Taken : Answer::Refused;
}

void AnalyticsUploader::Loop() {
    double wait = settings.periodSeconds;
    while (true) {
        {
            std::unique_lock lock(mutex);
            wake.wait_for(lock, std::chrono::duration<double>(wait), [this] { return stopping || kicked; });
            if (stopping) return;
            kicked = false;
        }
        const Answer answer = SendBatch();
        if (answer == Answer::Failed) {
            // With the defaults the waits run 10, 20, 40, 80, 160, then 300. The inner max
            // restarts from the period when the last wait was 0, which doubling alone would leave
            // at 0.
            wait = std::min(settings.maxBackoffSeconds, std::max(wait, settings.periodSeconds) * 2.0);
            continue;
        }
        // A full batch taken: the queue may hold more, send on at once.
        bool more = false;
        // Nothing is excluded because the file may hold bytes that form no sendable line; a zero
        // wait would then spin. A refused batch goes on at once just like a taken one.
        if (answer != Answer::Nothing) {
            std::lock_guard lock(queueMutex);
            more = queueBytes > 0;
        }
        wait = more ? 0.0 : settings.periodSeconds;
    }
}

}  // namespace game
