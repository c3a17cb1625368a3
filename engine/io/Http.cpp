/*
 * Hands out HTTP clients through a single C entry point, reached in one of two ways.
 * OpenHttpClient takes the weak symbol when the client is linked in; otherwise Load walks the
 * candidate paths once, under the mutex, and keeps either the function pointer or the collected
 * reasons for later calls. Paths set after that attempt are not tried. An Emscripten build answers
 * every request for a client with an error.
 */
#include "engine/io/Http.h"

#ifndef __EMSCRIPTEN__
#include <dlfcn.h>

#include <mutex>

// The client's entry point (engine/io/HttpLibClient.cpp). Weak: null in the
// game, which opens the module instead.
extern "C" engine::HttpClient* upsling_http_open(const char* origin, bool* invalidAddress) __attribute__((weak));
#endif

namespace engine {

#ifndef __EMSCRIPTEN__
namespace {

using OpenFn = HttpClient* (*)(const char*, bool*);

struct Module {
    std::mutex mutex;
    std::vector<std::string> candidates;
    bool tried = false;
    OpenFn open = nullptr;
    std::string error;
};

Module& TheModule() {
    static Module module;
    return module;
}

OpenFn Load(Module& m) {
    std::lock_guard lock(m.mutex);
    // A failure is remembered like a success: later calls get null at once, and the first
    // attempt's error stays.
    if (m.tried) return m.open;
    m.tried = true;
    std::string tried;
    for (const std::string& path : m.candidates) {
        // RTLD_NOW makes unresolved functions fail here, where the next candidate can still be
        // tried.
        void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* why = ::dlerror();
            tried += (tried.empty() ? "" : ", ") + path + " (" + (why ? why : "not loaded") + ")";
            continue;
        }
        // Kept open for the rest of the run: clients it made may still be alive.
        if (auto open = reinterpret_cast<OpenFn>(::dlsym(handle, "upsling_http_open"))) {
            m.open = open;
            return m.open;
        }
        tried += (tried.empty() ? "" : ", ") + path + " (no entry point)";
    }
    m.error = "the HTTP module did not load: " + (tried.empty() ? std::string("no place to look for it") : tried);
    return nullptr;
}

}  // namespace

HttpOpen OpenHttpClient(const std::string& origin) {
    HttpOpen out;
    OpenFn open = upsling_http_open;
    if (!open) open = Load(TheModule());
    if (!open) {
        out.error = TheModule().error;
        return out;
    }
    // For an invalid address the client is null and error stays empty; only invalidAddress tells.
    out.client.reset(open(origin.c_str(), &out.invalidAddress));
    return out;
}

void SetHttpModuleCandidates(std::vector<std::string> paths) {
    Module& m = TheModule();
    std::lock_guard lock(m.mutex);
    m.candidates = std::move(paths);
}
#else
HttpOpen OpenHttpClient(const std::string&) {
    HttpOpen out;
    out.error = "no HTTP client in this build";
    return out;
}

void SetHttpModuleCandidates(std::vector<std::string>) {}
#endif

}  // namespace engine
