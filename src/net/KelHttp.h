#pragma once

#include "engine/Component.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kel {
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
    const std::string& RequestUrl() const { return m_url; }

    static std::string EncodeHTMLForm(const std::vector<KelPostData>* list);
    // The biggest body a request takes: 1 MiB.
    static constexpr std::size_t kMaxBodyBytes = 1u << 20;

    static void Reflect(kel::TypeBuilder& type);

private:
    void Finish();

    bool m_isEnd = true;
    bool m_isBinary = false;
    bool m_isJson = false;
    std::string m_url;
    std::vector<KelPostData> m_post;
    std::vector<std::uint8_t> m_result_byte;
    std::string m_result_text;
    nlohmann::json m_result_data;
    std::int32_t m_errNo = RESULT_ERROR_NO_NON;
    std::unique_ptr<kel::HttpTransfer> m_transfer;
};
