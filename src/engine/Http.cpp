#include "Http.h"

#include <chrono>

namespace kel {

namespace {
double g_timeoutSeconds = 10.0;
}

void HttpTransfer::SetTimeoutSeconds(double seconds) { g_timeoutSeconds = seconds; }

double HttpTransfer::TimeoutSeconds() { return g_timeoutSeconds; }

bool HttpTransfer::Append(const std::uint8_t* data, std::size_t bytes) {
    // The cap holds whatever the server said of the length.
    if (m_result.body.size() + bytes > m_maxBytes) {
        m_tooLarge = true;
        return false;
    }
    m_result.body.insert(m_result.body.end(), data, data + bytes);
    return true;
}

void HttpTransfer::Finish(long status, const std::string& failure) {
    m_done = true;
    m_result.status = status;
    if (m_tooLarge || !failure.empty()) {
        m_result.networkError = true;
        m_result.error = m_tooLarge ? "the answer is larger than " + std::to_string(m_maxBytes) + " bytes" : failure;
    } else if (status >= 400) {
        m_result.httpError = true;
        m_result.error = "HTTP " + std::to_string(status);
    }
}

std::string HttpTransfer::Escape(const std::string& text) {
    // Everything but letters, digits and - . _ ~ as %XX, as curl escapes.
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string escaped;
    for (const unsigned char c : text) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
            c == '_' || c == '~') {
            escaped += static_cast<char>(c);
        } else {
            escaped += '%';
            escaped += kHex[c >> 4];
            escaped += kHex[c & 15];
        }
    }
    return escaped;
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
