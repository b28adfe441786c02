#pragma once

#include "engine/Component.h"

#include <memory>
#include <string>

namespace kel {
class HttpTransfer;
class PixelTexture;
class SceneNode;
class TypeBuilder;
} // namespace kel
class KelHttp;

// The house banner on "MyBannerCanvas": a picture and a link of the maker's choosing, fetched from
// the maker's server while the title waits, shown at the top of the view; a tap opens the link.
class MyBanner : public kel::Component {
public:
    static constexpr const char* HTTP_REQUEST = "?TYPE=myBanner&ID=";
    // The picture may be at most this large; the description and picture bodies at most these.
    static constexpr int kMaxPictureSide = 2048;
    static constexpr std::size_t kMaxPictureBytes = 4u << 20;

    MyBanner();
    ~MyBanner() override;

    void Start() override;
    void Update() override;

    void InitPos(float screenWidth, float screenHeight);
    void BannerStart(const std::string& urlId, bool google, bool debug);
    void BannerStop();
    bool IsStop() const { return m_phase == 0; }
    bool IsSuccess() const { return m_success; }
    int Phase() const { return m_phase; }
    const std::string& Link() const { return m_url; }
    void OnClick();

    // Overrides the server's base address of config.json's "bannerServer" (--banner-server).
    static void SetServer(const std::string& baseUrl);

    static void Reflect(kel::TypeBuilder& type);

    std::string HTTP_SERVER_URL;
    std::string HTTP_IMG_URL;

private:
    void FindParts();
    void PollPicture();

    KelHttp* m_http = nullptr;
    kel::SceneNode* m_imgObj = nullptr;
    std::string m_urlId;
    bool m_google = true;
    std::string m_url;
    std::string m_imgUrl;
    bool m_imgFinish = false;
    bool m_success = false;
    int m_phase = 0;
    std::unique_ptr<kel::HttpTransfer> m_picture;
    std::unique_ptr<kel::PixelTexture> m_texture;
};
