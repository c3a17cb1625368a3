#pragma once
// HTTP(S) requests, for services that talk to a server. The client library,
// and the TLS set-up it does as it loads, lives in a module opened on the
// first request: a run that asks nothing of a server never loads it.
// Desktop builds only (the page fetches through the browser).
//
// Programs that link the client in (tests, benchmarks) use it directly; the
// game names where its module may be (SetHttpModuleCandidates) at start.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// One connection to one origin ("https://host:port"). Requests block; Stop
// may be called from any thread to end the one in progress.
class HttpClient {
public:
    struct Result {
        bool ok = false;   // an answer came (any status)
        int status = 0;
        std::string error;  // why not, when !ok
    };
    // The status and Retry-After header of the answer; false stops it.
    using HeadFn = std::function<bool(int status, const std::string& retryAfter)>;
    // Each piece of the body; false stops it.
    using DataFn = std::function<bool(const char* data, std::size_t length)>;

    virtual ~HttpClient() = default;
    // Connecting, and each read and write, may take this long (at least 0.1 s).
    virtual void SetTimeouts(double seconds) = 0;
    virtual void SetFollowRedirects(bool on) = 0;
    virtual Result Get(const std::string& path, const HeadFn& onHead, const DataFn& onData) = 0;
    virtual Result Post(const std::string& path, const std::string& body, const std::string& contentType) = 0;
    virtual void Stop() = 0;
};

struct HttpOpen {
    std::unique_ptr<HttpClient> client;  // null when either of the below
    bool invalidAddress = false;
    std::string error;                   // the module did not load
};

// Any thread. The first call loads the module.
HttpOpen OpenHttpClient(const std::string& origin);

// Where the module may be, tried in order (the game: beside the program, then
// its installed library folder). Call before the first request.
void SetHttpModuleCandidates(std::vector<std::string> paths);

}  // namespace engine
