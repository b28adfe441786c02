/*
 * Runs the banner as a small state machine that Update advances once a frame. BannerStart sets the
 * request phase; Update then asks for the description through KelHttp, reads the picture's name
 * and the link from it, and downloads the picture. PollPicture runs beside the phases: it hands
 * the finished download to a background decode and puts the result on the image. The two sides
 * meet in m_imgFinish, which lets the waiting phase show the picture's node. A failure on the way
 * is logged and ends in BannerStop.
 */
#include "MyBanner.h"

#include "KelHttp.h"

#include "Links.h"
#include "text/KelLanguage.h"

#include "engine/Backend.h"
#include "engine/Engine.h"
#include "engine/Http.h"
#include "engine/Log.h"
#include "engine/PngDecoder.h"
#include "engine/Reflection.h"
#include "engine/SceneNode.h"
#include "engine/Tasks.h"
#include "engine/Texture.h"
#include "engine/UiImage.h"

namespace {
std::string g_server;           // given on the command line
std::string g_configuredServer; // from the game's configuration
}

void MyBanner::Reflect(kel::TypeBuilder& type) { type.Handler("OnClick", &MyBanner::OnClick); }

static const kel::ComponentRegistration<MyBanner> g_myBanner("MyBanner");

MyBanner::MyBanner() = default;
MyBanner::~MyBanner() = default;

void MyBanner::SetServer(const std::string& baseUrl) { g_server = baseUrl; }

void MyBanner::SetConfiguredServer(const std::string& baseUrl) { g_configuredServer = baseUrl; }

// BannerStart and BannerStop call this too, so they work before Start has run. The lookup is
// repeated on later calls for as long as the picture's node has not been found.
void MyBanner::FindParts() {
    if (!m_imgObj) {
        m_imgObj = Node().FindPath("MyBannerImage");
        // The request sits on the banner's own node, which stays active: the picture's node is
        // hidden until the picture is there, and a hidden node's components do not run.
        m_http = Node().GetComponent<KelHttp>();
    }
}

void MyBanner::Start() { FindParts(); }

void MyBanner::InitPos(float screenWidth, float screenHeight) {
    const kel::Vec2 screen = kel::Engine::Get().GetBackend().ScreenSize();
    const float ratio = (screen.x / screen.y) / (screenWidth / screenHeight);
    float height = screenHeight;
    // A screen narrower than the design shows more height. With a 640 x 960 design on a 750 x 1500
    // screen the ratio is 0.5 / 0.667 = 0.75, so the view is 1280 high, and a banner 100 high gets
    // y = (1280 - 100) / 2 = 590. On a wider screen the height stays 960.
    if (ratio < 1.0f) {
        height /= ratio;
    }
    const kel::Vec3 position = Node().LocalPosition();
    Node().SetLocalPosition(kel::Vec3{position.x, (height - Node().Size().y) * 0.5f, position.z});
}

void MyBanner::BannerStart(const std::string& urlId, bool google, bool) {
    FindParts();
    const std::string& server = g_server.empty() ? g_configuredServer : g_server;
    // Without a server the address stays empty, which the request phase takes as the sign to log
    // and stop.
    HTTP_SERVER_URL = server.empty() ? std::string() : server + "adv/unity/";
    HTTP_IMG_URL = HTTP_SERVER_URL;
    m_success = false;
    m_urlId = urlId;
    m_google = google;
    m_phase = BANNER_REQUEST_PHASE;
}

void MyBanner::BannerStop() {
    FindParts();
    if (m_imgObj) {
        m_imgObj->SetActive(false);
    }
    m_phase = BANNER_STOPPED_PHASE;
}

void MyBanner::OnClick() { OpenSafeLink(m_url); }

void MyBanner::Update() {
    PollPicture();
    switch (m_phase) {
    case BANNER_REQUEST_PHASE: {
        if (!m_http || HTTP_SERVER_URL.empty()) {
            kel::DevLog("Banner Error: no banner server is set");
            BannerStop();
            break;
        }
        const std::string url = HTTP_SERVER_URL + HTTP_REQUEST + m_urlId + "&LANG=" + KelLanguage::GetLanguageName();
        m_http->HttpRequest(url, {}, true, false);
        m_phase = BANNER_DESCRIPTION_WAIT_PHASE;
        break;
    }
    case BANNER_DESCRIPTION_WAIT_PHASE: {
        if (!m_http->IsEnd()) {
            break;
        }
        if (m_http->GetErrorNo() != RESULT_ERROR_NO_NON) {
            // KelHttp added the time as "&t=", since this address already has a query; the log
            // leaves it out.
            const std::string& sent = m_http->RequestUrl();
            kel::DevLog("Banner Result Error:" + sent.substr(0, sent.rfind("&t=")) + " (" +
                        m_http->GetErrorText() + ")");
            BannerStop();
            break;
        }
        std::string error;
        const std::optional<Description> description =
            ReadDescription(m_http->GetResultData(), m_google, error);
        if (!description) {
            kel::DevLog("Banner Error: " + error);
            BannerStop();
            break;
        }
        m_imgUrl = HTTP_IMG_URL + description->picture;
        m_url = description->link;
        // Cleared before the new download, because a picture finished after an earlier stop may
        // have left it set and would end the wait at once.
        m_imgFinish = false;
        m_decode.reset(); // a picture of an earlier start is not shown
        m_picture = kel::HttpTransfer::Get(m_imgUrl + "?t=" + std::to_string(kel::LocalTimeBinary()), kMaxPictureBytes);
        m_phase = BANNER_PICTURE_WAIT_PHASE;
        break;
    }
    case BANNER_PICTURE_WAIT_PHASE:
        if (m_imgFinish && m_imgObj) {
            m_imgObj->SetActive(true);
            m_success = true;
            m_phase = BANNER_SHOWN_PHASE;
        }
        break;
    default: break;
    }
}

std::optional<MyBanner::Description> MyBanner::ReadDescription(const nlohmann::json& data, bool google,
                                                               std::string& error) {
    if (!data.is_object()) {
        error = "the description is not a JSON object";
        return std::nullopt;
    }
    // All three texts must be there, even though just one of the two links is used.
    for (const char* key : {"banner", "google", "url"}) {
        if (const auto it = data.find(key); it == data.end() || !it->is_string()) {
            error = std::string("the description has no text \"") + key + "\"";
            return std::nullopt;
        }
    }
    return Description{data["banner"].get<std::string>(), data[google ? "google" : "url"].get<std::string>()};
}

// Static and without access to the banner's members, so it can run while the main thread goes on
// using them.
MyBanner::Picture MyBanner::DecodeBannerPicture(const std::vector<std::uint8_t>& bytes) {
    Picture picture;
    picture.pixels = kel::DecodePng(bytes, kMaxPictureSide, picture.error);
    return picture;
}

void MyBanner::PollPicture() {
    // The download and the decode go on across frames, even after a stop; they then only mark the
    // picture finished.
    if (m_picture && m_picture->Poll()) {
        const kel::HttpTransfer::Result& result = m_picture->GetResult();
        if (result.httpError || result.networkError) {
            FailPicture(result.error);
        } else {
            // The bytes are copied into the job, as the download that owns them is released below
            // while the decode may still run.
            m_decode = std::make_unique<kel::BackgroundJob<Picture>>(
                [bytes = result.body] { return DecodeBannerPicture(bytes); });
        }
        m_picture.reset();
    }
    if (m_decode && m_decode->IsDone()) {
        TakeDecodedPicture();
    }
}

void MyBanner::TakeDecodedPicture() {
    Picture picture = m_decode->Take();
    m_decode.reset();
    if (!picture.pixels) {
        FailPicture(picture.error);
        return;
    }
    // The texture is made here, on the main thread; it takes the decoded bytes over.
    auto texture = std::make_unique<kel::PixelTexture>(picture.pixels->width, picture.pixels->height,
                                                       std::move(picture.pixels->bytes));
    // The image gets a plain pointer; m_texture keeps the ownership, so it must hold the texture
    // for as long as the image shows it.
    if (auto* image = m_imgObj ? m_imgObj->GetComponent<kel::UiImage>() : nullptr) {
        image->SetPixelTexture(texture.get());
    }
    m_texture = std::move(texture); // the image shows it; the old one goes only now
    m_imgFinish = true;
}

void MyBanner::FailPicture(const std::string& reason) {
    kel::DevLog("Banner Image Error: " + reason);
    BannerStop();
}
