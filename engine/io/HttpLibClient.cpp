// The HTTP client over cpp-httplib: the game's HTTP module, and linked into
// the tests and benchmarks.
#include <httplib.h>

#include <algorithm>
#include <ctime>
#include <memory>

#include "engine/io/Http.h"

namespace {

// Adapts httplib's client to the engine's interface. One httplib client serves every request, so
// timeouts and the redirect setting carry over from call to call.
class LibClient final : public engine::HttpClient {
public:
    explicit LibClient(const std::string& origin) : client(origin) {}
    bool Valid() const { return client.is_valid(); }

    void SetTimeouts(double seconds) override {
        const double timeout = std::max(0.1, seconds);
        // httplib takes whole seconds and microseconds apart: 2.5 becomes 2 and 500000, while 0 is
        // first raised to 0.1 and becomes 0 and 100000.
        const auto sec = static_cast<time_t>(timeout);
        const auto usec = static_cast<time_t>((timeout - static_cast<double>(sec)) * 1e6);
        client.set_connection_timeout(sec, usec);
        client.set_read_timeout(sec, usec);
        client.set_write_timeout(sec, usec);
    }
    void SetFollowRedirects(bool on) override { client.set_follow_location(on); }

    Result Get(const std::string& path, const HeadFn& onHead, const DataFn& onData) override {
        // The lambdas may capture by reference because the request blocks until it is done. Their
        // false return passes through to httplib, which then cancels the request.
        return Of(client.Get(
            path, [&](const httplib::Response& r) { return onHead(r.status, r.get_header_value("Retry-After")); },
            [&](const char* data, std::size_t length) { return onData(data, length); }));
    }
    Result Post(const std::string& path, const std::string& body, const std::string& contentType) override {
        return Of(client.Post(path, body, contentType));
    }
    void Stop() override { client.stop(); }

private:
    static Result Of(const httplib::Result& r) {
        Result out;
        // Empty means no complete answer: a failed connection, a timeout or a cancelled request. A
        // 404 is an answer, so it gives ok with status 404.
        if (!r) {
            out.error = httplib::to_string(r.error());
            return out;
        }
        out.ok = true;
        out.status = r->status;
        return out;
    }
    httplib::Client client;
};

}  // namespace

extern "C" engine::HttpClient* upsling_http_open(const char* origin, bool* invalidAddress);

extern "C" engine::HttpClient* upsling_http_open(const char* origin, bool* invalidAddress) {
    auto client = std::make_unique<LibClient>(origin);
    const bool valid = client->Valid();
    if (invalidAddress) *invalidAddress = !valid;
    // Ownership passes to the caller only for a valid client; an invalid one is destroyed here.
    return valid ? client.release() : nullptr;
}
