#include "../Http.h"

#include <cstdlib>

extern "C" {
// library.js
int kel_web_http_start(const char* method, const char* url, const char* body, int bodySize, int maxBytes, int timeoutMs);
int kel_web_http_done(int id);
int kel_web_http_status(int id);
char* kel_web_http_error(int id);
int kel_web_http_body_size(int id);
void kel_web_http_body(int id, std::uint8_t* buffer);
void kel_web_http_close(int id);
}

namespace kel {

// The browser's fetch: the page runs the request and keeps its outcome under an id until closed.
// The browser speaks only http and https, checks TLS and follows redirects itself; the body's cap
// and the time-out are kept by library.js.
struct HttpTransfer::Client {
    int id;
    Client(const char* method, const std::string& url, const std::string& body, std::size_t maxBytes)
        : id(kel_web_http_start(method, url.c_str(), body.data(), static_cast<int>(body.size()),
                                static_cast<int>(maxBytes), static_cast<int>(TimeoutSeconds() * 1000.0))) {}
    ~Client() { kel_web_http_close(id); }
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;
};

HttpTransfer::HttpTransfer(std::size_t maxBytes) : m_maxBytes(maxBytes) {}

HttpTransfer::~HttpTransfer() = default;

std::unique_ptr<HttpTransfer> HttpTransfer::Post(const std::string& url, const std::string& form, std::size_t maxBytes) {
    std::unique_ptr<HttpTransfer> transfer(new HttpTransfer(maxBytes));
    transfer->m_client = std::make_unique<Client>("POST", url, form, maxBytes);
    return transfer;
}

std::unique_ptr<HttpTransfer> HttpTransfer::Get(const std::string& url, std::size_t maxBytes) {
    std::unique_ptr<HttpTransfer> transfer(new HttpTransfer(maxBytes));
    transfer->m_client = std::make_unique<Client>("GET", url, std::string(), maxBytes);
    return transfer;
}

bool HttpTransfer::Poll() {
    if (m_done || !kel_web_http_done(m_client->id)) {
        return m_done;
    }
    const int id = m_client->id;
    m_result.body.resize(static_cast<std::size_t>(kel_web_http_body_size(id)));
    kel_web_http_body(id, m_result.body.data());
    const std::unique_ptr<char, decltype(&std::free)> error(kel_web_http_error(id), &std::free);
    Finish(kel_web_http_status(id), error ? error.get() : "");
    return true;
}

} // namespace kel
