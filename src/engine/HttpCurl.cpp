/*
 * Carries out HTTP requests with libcurl. Post and Get set a request up and return it at once;
 * bytes move only inside Poll, where curl hands each piece of the body to Write, which passes it
 * to Append under the size cap. When curl reports the end, Poll gives the status and any failure
 * text to Finish, which settles the result. Curl holds raw pointers to the transfer, the form and
 * the error buffer, so these must keep their addresses until the client is destroyed.
 */
#include "Http.h"

#include <curl/curl.h>

#include <array>
#include <mutex>

namespace kel {

// libcurl: one easy handle on a multi handle of its own, which Poll drives.
struct HttpTransfer::Client {
    CURLM* multi = curl_multi_init();
    CURL* easy = curl_easy_init();
    // CURLOPT_POSTFIELDS does not copy its data, so the form has to live as long as the handle
    // that sends it.
    std::string form;
    std::array<char, CURL_ERROR_SIZE> error{}; // curl's own words on a failure

    Client(const std::string& url, HttpTransfer& transfer) {
        static std::once_flag once;
        std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
        curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 3L);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L); // the resolver must not use signals in a game
        // Read once per request, so a later SetTimeoutSeconds affects only requests made after it;
        // 10 seconds becomes 10000 ms.
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(TimeoutSeconds() * 1000.0));
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Client::Write);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
        curl_easy_setopt(easy, CURLOPT_USERAGENT, "LanternNight/1.0");
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, error.data());
    }
    // The easy handle must leave the multi handle before either is freed. This also drops a
    // transfer that has not finished.
    ~Client() {
        curl_multi_remove_handle(multi, easy);
        curl_easy_cleanup(easy);
        curl_multi_cleanup(multi);
    }
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    // Returning 0 for a piece that has bytes makes curl stop with a write error; Finish then
    // reports the size instead of that error, because Append has set m_tooLarge.
    static std::size_t Write(char* data, std::size_t size, std::size_t count, void* transfer) {
        const std::size_t bytes = size * count;
        // A body past its cap ends the transfer.
        return static_cast<HttpTransfer*>(transfer)->Append(reinterpret_cast<const std::uint8_t*>(data), bytes) ? bytes : 0;
    }

    // The buffer starts zeroed, so if curl wrote no detail the general text for the code is used.
    std::string ErrorText(CURLcode code) const {
        const std::string detail = error.data();
        return "curl error " + std::to_string(code) + ": " + (detail.empty() ? curl_easy_strerror(code) : detail);
    }
};

std::unique_ptr<HttpTransfer> HttpTransfer::Post(const std::string& url, const std::string& form, std::size_t maxBytes) {
    std::unique_ptr<HttpTransfer> transfer(new HttpTransfer(maxBytes));
    transfer->m_client = std::make_unique<Client>(url, *transfer);
    Client& client = *transfer->m_client;
    client.form = form;
    curl_easy_setopt(client.easy, CURLOPT_POST, 1L);
    curl_easy_setopt(client.easy, CURLOPT_POSTFIELDS, client.form.c_str());
    curl_easy_setopt(client.easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(client.form.size()));
    // A moved address is asked with the same POST: curl would turn it into a GET on 301 to 303.
    curl_easy_setopt(client.easy, CURLOPT_POSTREDIR, static_cast<long>(CURL_REDIR_POST_ALL));
    curl_multi_add_handle(client.multi, client.easy);
    return transfer;
}

std::unique_ptr<HttpTransfer> HttpTransfer::Get(const std::string& url, std::size_t maxBytes) {
    std::unique_ptr<HttpTransfer> transfer(new HttpTransfer(maxBytes));
    transfer->m_client = std::make_unique<Client>(url, *transfer);
    curl_multi_add_handle(transfer->m_client->multi, transfer->m_client->easy);
    return transfer;
}

HttpTransfer::HttpTransfer(std::size_t maxBytes) : m_maxBytes(maxBytes) {}

HttpTransfer::~HttpTransfer() = default;

bool HttpTransfer::Poll() {
    if (m_done) {
        return true;
    }
    int running = 0;
    curl_multi_perform(m_client->multi, &running);
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(m_client->multi, &queued)) {
        if (message->msg != CURLMSG_DONE) {
            continue;
        }
        long status = 0;
        // Stays 0 when no response came. A 404 still ends with CURLE_OK, so Finish gets an empty
        // failure and marks it as an HTTP error, not a network error.
        curl_easy_getinfo(m_client->easy, CURLINFO_RESPONSE_CODE, &status);
        const CURLcode code = message->data.result;
        Finish(status, code == CURLE_OK ? "" : m_client->ErrorText(code));
    }
    return m_done;
}

} // namespace kel
