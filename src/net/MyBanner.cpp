#include "MyBanner.h"

#include "KelHttp.h"

#include "frame/GameConfig.h"
#include "frame/KelTouch.h"
#include "frame/Links.h"
#include "text/KelLanguage.h"

#include "engine/Backend.h"
#include "engine/Engine.h"
#include "engine/Http.h"
#include "engine/Log.h"
#include "engine/Reflection.h"
#include "engine/SceneNode.h"
#include "engine/Texture.h"
#include "engine/UiImage.h"

namespace {
std::string g_server;
}

void MyBanner::Reflect(kel::TypeBuilder& type) { type.Handler("OnClick", &MyBanner::OnClick); }

static const kel::ComponentRegistration<MyBanner> g_myBanner("MyBanner");

MyBanner::MyBanner() = default;
MyBanner::~MyBanner() = default;

void MyBanner::SetServer(const std::string& baseUrl) { g_server = baseUrl; }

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
    float height = CameraAwake::SCREEN_HEIGHT;
    if (ratio < 1.0f) {
        height /= ratio;
    }
    const kel::Vec3 position = Node().LocalPosition();
    Node().SetLocalPosition(kel::Vec3{position.x, (height - Node().Size().y) * 0.5f, position.z});
}

void MyBanner::BannerStart(const std::string& urlId, bool google, bool) {
    FindParts();
    const std::string& server = g_server.empty() ? GameConfig().bannerServer : g_server;
    HTTP_SERVER_URL = server.empty() ? std::string() : server + "adv/unity/";
    HTTP_IMG_URL = HTTP_SERVER_URL;
    m_success = false;
    m_urlId = urlId;
    m_google = google;
    m_phase = 1;
}

void MyBanner::BannerStop() {
    FindParts();
    if (m_imgObj) {
        m_imgObj->SetActive(false);
    }
    m_phase = 0;
}

void MyBanner::OnClick() { OpenSafeLink(m_url); }

void MyBanner::Update() {
    PollPicture();
    switch (m_phase) {
    case 1: {
        if (!m_http || HTTP_SERVER_URL.empty()) {
            kel::DevLog("Banner Error: no banner server is set");
            BannerStop();
            break;
        }
        const std::string url = HTTP_SERVER_URL + HTTP_REQUEST + m_urlId + "&LANG=" + KelLanguage::GetLanguageName();
        m_http->HttpRequest(url, {}, true, false);
        m_phase = 2;
        break;
    }
    case 2: {
        if (!m_http->IsEnd()) {
            break;
        }
        if (m_http->GetErrorNo() != RESULT_ERROR_NO_NON) {
            const std::string& sent = m_http->RequestUrl();
            kel::DevLog("Banner Result Error:" + sent.substr(0, sent.rfind("&t=")));
            BannerStop();
            break;
        }
        const nlohmann::json& data = m_http->GetResultData();
        const auto isText = [&](const char* key) { return data.contains(key) && data[key].is_string(); };
        if (!data.is_object() || !isText("banner") || !isText("google") || !isText("url")) {
            kel::DevLog("Banner Error");
            BannerStop();
            break;
        }
        m_imgUrl = HTTP_IMG_URL + data["banner"].get<std::string>();
        m_url = data[m_google ? "google" : "url"].get<std::string>();
        m_imgFinish = false;
        m_picture = kel::HttpTransfer::Get(m_imgUrl + "?t=" + std::to_string(kel::LocalTimeBinary()), kMaxPictureBytes);
        m_phase = 3;
        break;
    }
    case 3:
        if (m_imgFinish && m_imgObj) {
            m_imgObj->SetActive(true);
            m_success = true;
            m_phase = 4;
        }
        break;
    default: break;
    }
}

void MyBanner::PollPicture() {
    // The download goes on across frames, even after a stop; it then only marks itself finished.
    if (!m_picture || !m_picture->Poll()) {
        return;
    }
    const kel::HttpTransfer::Result result = m_picture->GetResult();
    m_picture.reset();
    std::string error;
    std::unique_ptr<kel::PixelTexture> texture;
    if (!result.httpError && !result.networkError) {
        texture = kel::DecodePicture(result.body, kMaxPictureSide, error);
    }
    if (!texture) {
        kel::DevLog("Banner Image Error");
        BannerStop();
        return;
    }
    if (auto* image = m_imgObj ? m_imgObj->GetComponent<kel::UiImage>() : nullptr) {
        image->SetPixelTexture(texture.get());
    }
    m_texture = std::move(texture); // the image shows it; the old one goes only now
    m_imgFinish = true;
}
