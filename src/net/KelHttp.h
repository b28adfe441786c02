#pragma once

#include "engine/Component.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kel {
template <class Result> class BackgroundJob;
class HttpTransfer;
class TypeBuilder;
} // namespace kel

enum KEL_RESULT_ERROR_NO : std::int32_t {
    RESULT_ERROR_NO_NETWORK = -1,
    RESULT_ERROR_NO_NON = 0,
    RESULT_ERROR_NO_DBERROR = 100,
    RESULT_ERROR_NO_VERSION = 200,
    RESULT_ERROR_NO_ARGUMENT = 300,
    RESULT_ERROR_NO_USER_ERROR = 400,
    RESULT_ERROR_NO_SERVER = 500,
};

struct KelPostData {
    std::string name;
    std::string value;
};

// One POST at a time to the maker's server, advanced once a frame; the outcome stays until the
// next request. Results are not cleared by a new request: readers look at the error number first.
// A JSON answer is read off the main thread, so a large one never holds a frame up.
class KelHttp : public kel::Component {
public:
    KelHttp();
    ~KelHttp() override;

    void Update() override;

    void HttpRequest(const std::string& url, const std::vector<KelPostData>& postData, bool isJson, bool isBinary);
    bool IsEnd() const { return m_isEnd; }
    std::int32_t GetErrorNo() const { return m_errNo; }
    const std::vector<std::uint8_t>& GetResultByte() const { return m_result_byte; }
    const std::string& GetResultText() const { return m_result_text; }
    const nlohmann::json& GetResultData() const { return m_result_data; }
    // Why the last request failed, for the log: the HTTP status, curl's message, the size, or what
    // is wrong with the JSON; empty after a success.
    const std::string& GetErrorText() const { return m_errorText; }
    const std::string& RequestUrl() const { return m_url; }

    static std::string EncodeHTMLForm(const std::vector<KelPostData>* list);
    // The biggest body a request takes: 1 MiB.
    static constexpr std::size_t kMaxBodyBytes = 1u << 20;
    // The deepest a JSON answer may nest its lists and objects.
    static constexpr int kMaxJsonDepth = 32;

    // A JSON answer read: the value, and the error number it gives (0, 100 when it is not an object
    // or nests too deep, or its "ERROR_NO"), with the reason of a failure.
    struct JsonBody {
        std::int32_t errNo = RESULT_ERROR_NO_NON;
        nlohmann::json data;
        std::string error;
    };
    static JsonBody ReadJsonBody(const std::vector<std::uint8_t>& body);

    static void Reflect(kel::TypeBuilder& type);

private:
    void Finish();
    void TakeJsonBody();

    bool m_isEnd = true;
    bool m_isBinary = false;
    bool m_isJson = false;
    std::string m_url;
    std::vector<KelPostData> m_post;
    std::vector<std::uint8_t> m_result_byte;
    std::string m_result_text;
    nlohmann::json m_result_data;
    std::int32_t m_errNo = RESULT_ERROR_NO_NON;
    std::string m_errorText;
    std::unique_ptr<kel::HttpTransfer> m_transfer;
    std::unique_ptr<kel::BackgroundJob<JsonBody>> m_reading;
};
