/*
 * Sends one form as a POST and sorts the outcome into an error number, a reason and a result kept
 * as bytes, text or JSON. HttpRequest starts the transfer and Update polls it until Finish takes
 * the answer. A JSON body goes on to a background job running ReadJsonBody, and TakeJsonBody
 * stores what that read. IsEnd turns true once one of these two has stored the outcome.
 */
#include "KelHttp.h"

#include "engine/BoundedJson.h"
#include "engine/Http.h"
#include "engine/Reflection.h"
#include "engine/Tasks.h"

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
            // A field adds at least its "=", so the form is empty only before the first one;
            // fields a=1 and b=2 give "a=1&b=2".
            form += '&';
        }
        form += kel::HttpTransfer::Escape(field.name) + "=" + kel::HttpTransfer::Escape(field.value);
    }
    return form;
}

void KelHttp::HttpRequest(const std::string& url, const std::vector<KelPostData>& postData, bool isJson, bool isBinary) {
    // An address that already has a query, such as "x?ID=1", gets the time as "&t=", a plain one
    // as "?t=".
    m_url = url + (url.find('?') == std::string::npos ? "?t=" : "&t=") + std::to_string(kel::LocalTimeBinary());
    m_post = postData;
    m_isJson = isJson;
    m_isBinary = isBinary;
    m_isEnd = false;
    m_reading.reset(); // a reading still running is for the old request
    m_transfer = kel::HttpTransfer::Post(m_url, EncodeHTMLForm(&m_post), kMaxBodyBytes);
}

void KelHttp::Update() {
    if (m_transfer && m_transfer->Poll()) {
        Finish();
    }
    if (m_reading && m_reading->IsDone()) {
        TakeJsonBody();
    }
}

void KelHttp::Finish() {
    const kel::HttpTransfer::Result& result = m_transfer->GetResult();
    m_errorText = result.error;
    if (result.httpError) {
        m_errNo = RESULT_ERROR_NO_DBERROR;
    } else if (result.networkError) {
        m_errNo = RESULT_ERROR_NO_NETWORK;
    } else if (m_isBinary) {
        m_errNo = RESULT_ERROR_NO_NON;
        m_result_byte = result.body;
    } else if (m_isJson) {
        // The job gets its own copy of the body, because the transfer that holds it is released
        // right after.
        m_reading = std::make_unique<kel::BackgroundJob<JsonBody>>(
            [body = result.body] { return ReadJsonBody(body); });
        m_transfer.reset();
        return; // ends when the reading is taken
    } else {
        m_errNo = RESULT_ERROR_NO_NON;
        m_result_text.assign(result.body.begin(), result.body.end());
    }
    m_transfer.reset();
    m_isEnd = true;
}

void KelHttp::TakeJsonBody() {
    JsonBody read = m_reading->Take();
    m_reading.reset();
    m_errNo = read.errNo;
    m_result_data = std::move(read.data);
    m_errorText = std::move(read.error);
    m_isEnd = true;
}

KelHttp::JsonBody KelHttp::ReadJsonBody(const std::vector<std::uint8_t>& body) {
    JsonBody read;
    const std::string_view text(reinterpret_cast<const char*>(body.data()), body.size());
    // Depth is measured on the raw text first, so an answer nested too deep is not parsed at all.
    if (kel::JsonNestsDeeperThan(text, kMaxJsonDepth)) {
        read.data = nlohmann::json(nlohmann::json::value_t::discarded);
        read.errNo = RESULT_ERROR_NO_DBERROR;
        read.error = "the JSON nests deeper than " + std::to_string(kMaxJsonDepth) + " levels";
        return read;
    }
    // The last argument turns exceptions off: bad JSON comes back as a discarded value, which
    // fails the object test below.
    read.data = nlohmann::json::parse(body.begin(), body.end(), nullptr, false);
    if (!read.data.is_object()) {
        read.errNo = RESULT_ERROR_NO_DBERROR;
        read.error = read.data.is_discarded() ? "the answer is not JSON" : "the JSON is not an object";
    } else if (auto it = read.data.find("ERROR_NO"); it == read.data.end()) {
        read.errNo = RESULT_ERROR_NO_NON;
    } else if (it->is_number_integer()) {
        // Keeps the low 32 bits, so a -1 written as 4294967295 still arrives as -1.
        read.errNo = static_cast<std::int32_t>(static_cast<std::uint32_t>(it->get<std::int64_t>()));
        read.error =
            read.errNo == RESULT_ERROR_NO_NON ? "" : "the server's ERROR_NO " + std::to_string(read.errNo);
    } else {
        read.errNo = RESULT_ERROR_NO_DBERROR;
        read.error = "an ERROR_NO that is not a whole number";
    }
    return read;
}
