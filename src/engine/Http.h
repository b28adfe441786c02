#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kel {

// One HTTP request on libcurl's multi interface, advanced by Poll without ever blocking: the
// transfer runs in the background while the game polls once a frame. Only http and https are
// spoken, also after a redirect (at most three, and a POST stays a POST); TLS certificates are
// checked; the whole request must finish within the time-out; a body larger than its cap is cut
// off and reported as a network error, whether or not the server announced its length.
class HttpTransfer {
public:
    struct Result {
        bool httpError = false;    // the server answered with a status of 400 or more
        bool networkError = false; // no answer, refused, timed out, too large, or a forbidden protocol
        long status = 0;
        std::vector<std::uint8_t> body;
        std::string error; // what went wrong, for the log: the status, curl's message or the size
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
    HttpTransfer(const std::string& url, std::size_t maxBytes);
    static std::size_t Write(char* data, std::size_t size, std::size_t count, void* self);
    std::string CurlError(int code) const;

    void* m_multi = nullptr;
    void* m_easy = nullptr;
    std::string m_form;
    std::size_t m_maxBytes;
    std::array<char, 256> m_curlError{}; // curl's own words on a failure (CURL_ERROR_SIZE)
    bool m_tooLarge = false;
    bool m_done = false;
    Result m_result;
};

// The local date and time as the 64-bit binary date form of the maker's server: 100-nanosecond
// ticks since 1 January of the year 1 (UTC), with the kind "local" in the top two bits.
std::int64_t LocalTimeBinary();

} // namespace kel
