#include "KelHttp.h"

#include "engine/Http.h"
#include "engine/Reflection.h"

void KelHttp::Reflect(kel::TypeBuilder&) {}

static const kel::ComponentRegistration<KelHttp> g_kelHttp("KelHttp");

KelHttp::KelHttp() = default;
KelHttp::~KelHttp() = default;

std::string KelHttp::EncodeHTMLForm(const std::vector<KelPostData>* list) {
    if (!list) {
        return {};
    }
    std::string form;
    for (const KelPostData& field : *list) {
        if (!form.empty()) {
            form += '&';
        }
        form += kel::HttpTransfer::Escape(field.name) + "=" + kel::HttpTransfer::Escape(field.value);
    }
    return form;
}

void KelHttp::HttpRequest(const std::string& url, const std::vector<KelPostData>& postData, bool isJson, bool isBinary) {
    m_url = url + (url.find('?') == std::string::npos ? "?t=" : "&t=") + std::to_string(kel::LocalTimeBinary());
    m_post = postData;
    m_isJson = isJson;
    m_isBinary = isBinary;
    m_isEnd = false;
    m_transfer = kel::HttpTransfer::Post(m_url, EncodeHTMLForm(&m_post), kMaxBodyBytes);
}

void KelHttp::Update() {
    if (m_transfer && m_transfer->Poll()) {
        Finish();
    }
}

void KelHttp::Finish() {
    const kel::HttpTransfer::Result& result = m_transfer->GetResult();
    if (result.httpError) {
        m_errNo = RESULT_ERROR_NO_DBERROR;
    } else if (result.networkError) {
        m_errNo = RESULT_ERROR_NO_NETWORK;
    } else {
        m_errNo = RESULT_ERROR_NO_NON;
        if (m_isBinary) {
            m_result_byte = result.body;
        } else if (m_isJson) {
            m_result_data = nlohmann::json::parse(result.body.begin(), result.body.end(), nullptr, false);
            if (!m_result_data.is_object()) {
                m_errNo = RESULT_ERROR_NO_DBERROR;
            } else if (auto it = m_result_data.find("ERROR_NO"); it != m_result_data.end()) {
                if (it->is_number_integer()) {
                    m_errNo = static_cast<std::int32_t>(static_cast<std::uint32_t>(it->get<std::int64_t>()));
                } else {
                    m_errNo = RESULT_ERROR_NO_DBERROR; // "ERROR_NO" that cannot be read as a number
                }
            }
        } else {
            m_result_text.assign(result.body.begin(), result.body.end());
        }
    }
    m_transfer.reset();
    m_isEnd = true;
}
