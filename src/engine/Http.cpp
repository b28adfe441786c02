/*
 * Runs a single HTTP request on a curl easy handle that sits in a multi handle of its own. Post
 * and Get build both handles through the private constructor and return before the transfer
 * starts. Each Poll then lets curl do what work is ready, during which curl hands body pieces to
 * Write, and the closing message from curl settles m_result. LocalTimeBinary stands apart and only
 * reads the system clock.
 */
#include "Http.h"

#include <curl/curl.h>

#include <chrono>
#include <mutex>

namespace kel {

namespace {

// Read once as a transfer is built, so a change reaches later transfers and leaves those already
// made alone.
double g_timeoutSeconds = 10.0;

void InitialiseCurl() {
    // curl's global set-up has to come before other use of the library; call_once also makes a
    // second thread wait until the first has finished it.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

} // namespace

void HttpTransfer::SetTimeoutSeconds(double seconds) { g_timeoutSeconds = seconds; }

HttpTransfer::HttpTransfer(const std::string& url, std::size_t maxBytes) : m_maxBytes(maxBytes) {
    InitialiseCurl();
    m_multi = curl_multi_init();
    m_easy = curl_easy_init();
    CURL* easy = static_cast<CURL*>(m_easy);
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 3L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    // The value 2 makes curl match the certificate's name against the host, which the peer check
    // above does not do.
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L); // the resolver must not use signals in a game
    // curl takes whole milliseconds, so 2.5 seconds becomes 2500. Anything under a millisecond is
    // cut to 0, which curl reads as no time-out.
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(g_timeoutSeconds * 1000.0));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &HttpTransfer::Write);
    // curl keeps this bare pointer and the one to m_curlError, so the object must stay at one
    // address for as long as the handle lives.
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "LanternNight/1.0");
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, m_curlError.data());
}

std::unique_ptr<HttpTransfer> HttpTransfer::Post(const std::string& url, const std::string& form, std::size_t maxBytes) {
    std::unique_ptr<HttpTransfer> transfer(new HttpTransfer(url, maxBytes));
    transfer->m_form = form;
    CURL* easy = static_cast<CURL*>(transfer->m_easy);
    curl_easy_setopt(easy, CURLOPT_POST, 1L);
    // curl does not copy POSTFIELDS, so the form is stored in the transfer first and must stay
    // unchanged until the request is over.
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, transfer->m_form.c_str());
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(transfer->m_form.size()));
    // A moved address is asked with the same POST: curl would turn it into a GET on 301 to 303.
    curl_easy_setopt(easy, CURLOPT_POSTREDIR, static_cast<long>(CURL_REDIR_POST_ALL));
    curl_multi_add_handle(static_cast<CURLM*>(transfer->m_multi), easy);
    return transfer;
}

std::unique_ptr<HttpTransfer> HttpTransfer::Get(const std::string& url, std::size_t maxBytes) {
    std::unique_ptr<HttpTransfer> transfer(new HttpTransfer(url, maxBytes));
    curl_multi_add_handle(static_cast<CURLM*>(transfer->m_multi), static_cast<CURL*>(transfer->m_easy));
    return transfer;
}

HttpTransfer::~HttpTransfer() {
    // The easy handle has to leave the multi handle before either is freed. Destroying an
    // unfinished transfer this way drops it.
    curl_multi_remove_handle(static_cast<CURLM*>(m_multi), static_cast<CURL*>(m_easy));
    curl_easy_cleanup(static_cast<CURL*>(m_easy));
    curl_multi_cleanup(static_cast<CURLM*>(m_multi));
}

std::size_t HttpTransfer::Write(char* data, std::size_t size, std::size_t count, void* self) {
    auto* transfer = static_cast<HttpTransfer*>(self);
    const std::size_t bytes = size * count;
    // The cap holds whatever the server said of the length: a body past it ends the transfer.
    if (transfer->m_result.body.size() + bytes > transfer->m_maxBytes) {
        transfer->m_tooLarge = true;
        // Taking fewer bytes than offered makes curl fail the transfer, and m_tooLarge tells Poll
        // why. With a cap of 100 and 90 bytes held, a piece of 10 fits, while a piece of 20 is
        // refused whole.
        return 0;
    }
    transfer->m_result.body.insert(transfer->m_result.body.end(), data, data + bytes);
    return bytes;
}

bool HttpTransfer::Poll() {
    if (m_done) {
        return true;
    }
    CURLM* multi = static_cast<CURLM*>(m_multi);
    int running = 0;
    curl_multi_perform(multi, &running);
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
        if (message->msg != CURLMSG_DONE) {
            continue;
        }
        m_done = true;
        const CURLcode code = message->data.result;
        // Read before the outcome is judged, so a body cut off half way still leaves the server's
        // status beside networkError.
        curl_easy_getinfo(static_cast<CURL*>(m_easy), CURLINFO_RESPONSE_CODE, &m_result.status);
        // curl counts a 404 as a success, hence the separate status test. At most one of the two
        // error flags is set, and an HTTP error keeps its body.
        if (code != CURLE_OK) {
            m_result.networkError = true;
            m_result.error = m_tooLarge ? "the answer is larger than " + std::to_string(m_maxBytes) + " bytes"
                                        : CurlError(code);
        } else if (m_result.status >= 400) {
            m_result.httpError = true;
            m_result.error = "HTTP " + std::to_string(m_result.status);
        }
    }
    return m_done;
}

std::string HttpTransfer::CurlError(int code) const {
    // The buffer starts zeroed and curl may leave it empty, in which case the general text for the
    // code is used.
    const std::string detail = m_curlError.data();
    return "curl error " + std::to_string(code) + ": " +
           (detail.empty() ? curl_easy_strerror(static_cast<CURLcode>(code)) : detail);
}

std::string HttpTransfer::Escape(const std::string& text) {
    InitialiseCurl();
    char* escaped = curl_easy_escape(nullptr, text.c_str(), static_cast<int>(text.size()));
    std::string result = escaped ? escaped : "";
    // The escaped text belongs to curl and must go back through curl_free, which accepts null.
    curl_free(escaped);
    return result;
}

std::int64_t LocalTimeBinary() {
    // Ticks from the year 1 to the Unix epoch, and the mark of a local date in the top two bits.
    constexpr std::int64_t kEpochTicks = 621355968000000000LL;
    constexpr std::uint64_t kLocalKind = 0x8000000000000000ULL;
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    const std::int64_t ticks = kEpochTicks + std::chrono::duration_cast<std::chrono::nanoseconds>(since).count() / 100;
    // The mark is set on an unsigned value because it does not fit a signed one; the result is
    // therefore negative.
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(ticks) | kLocalKind);
}

} // namespace kel
