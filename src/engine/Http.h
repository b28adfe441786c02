#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kel {

// One HTTP request, advanced by Poll without ever blocking: the transfer runs in the background
// while the game polls once a frame. Only http and https are spoken, also after a redirect; TLS
// certificates are checked; the whole request must finish within the time-out; a body larger than
// its cap is cut off and reported as a network error, whether or not the server announced its
// length. On the desktop a request follows at most three redirects and a POST stays a POST; in a
// web page the browser follows redirects by its own rules.
class HttpTransfer {
public:
    struct Result {
        bool httpError = false;    // the server answered with a status of 400 or more
        bool networkError = false; // no answer, refused, timed out, too large, or a forbidden protocol
        long status = 0;
        std::vector<std::uint8_t> body;
        std::string error; // what went wrong, for the log: the status, the client's message or the size
    };

    // A POST of a form body (already encoded) or a GET.
    static std::unique_ptr<HttpTransfer> Post(const std::string& url, const std::string& form, std::size_t maxBytes);
    static std::unique_ptr<HttpTransfer> Get(const std::string& url, std::size_t maxBytes);
    ~HttpTransfer();
    HttpTransfer(const HttpTransfer&) = delete;
    HttpTransfer& operator=(const HttpTransfer&) = delete;

    // Moves the transfer on; true once it has finished (then Result is final).
    bool Poll();
    bool IsDone() const { return m_done; }
    const Result& GetResult() const { return m_result; }

    // The time-out of a whole request; 10 seconds unless set (tests shorten it).
    static void SetTimeoutSeconds(double seconds);
    // URL escaping of one form field.
    static std::string Escape(const std::string& text);

private:
    // The HTTP client underneath: libcurl on the desktop (HttpCurl.cpp), the browser's fetch in a
    // web page (web/WebHttp.cpp).
    struct Client;
    explicit HttpTransfer(std::size_t maxBytes);
    // Adds a piece of the body; false when it would grow past the cap (the transfer must then stop).
    bool Append(const std::uint8_t* data, std::size_t bytes);
    // Ends the transfer with the server's status, or with why no whole answer came (`failure`).
    void Finish(long status, const std::string& failure);
    static double TimeoutSeconds();

    std::unique_ptr<Client> m_client;
    std::size_t m_maxBytes;
    bool m_tooLarge = false;
    bool m_done = false;
    Result m_result;
};

// The local date and time as the 64-bit binary date form of the maker's server: 100-nanosecond
// ticks since 1 January of the year 1 (UTC), with the kind "local" in the top two bits.
std::int64_t LocalTimeBinary();

} // namespace kel
