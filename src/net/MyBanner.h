#pragma once

#include "engine/Component.h"
#include "engine/PngDecoder.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kel {
template <class Result> class BackgroundJob;
class HttpTransfer;
class PixelTexture;
class SceneNode;
class TypeBuilder;
} // namespace kel
class KelHttp;

// The house banner on "MyBannerCanvas": a picture and a link of the maker's choosing, fetched from
// the maker's server while the title waits, shown at the top of the view; a tap opens the link.
// What the server sends is read and decoded off the main thread: only a PNG of at most 2048 x 2048
// is shown, and anything else is one log line with its reason.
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
    enum BANNER_PHASE {
        BANNER_STOPPED_PHASE,
        BANNER_REQUEST_PHASE,          // the description is asked for on the next frame
        BANNER_DESCRIPTION_WAIT_PHASE, // and then waited for
        BANNER_PICTURE_WAIT_PHASE,
        BANNER_SHOWN_PHASE,
    };
    bool IsStop() const { return m_phase == BANNER_STOPPED_PHASE; }
    bool IsSuccess() const { return m_success; }
    BANNER_PHASE Phase() const { return m_phase; }
    const std::string& Link() const { return m_url; }
    void OnClick();

    // Overrides the server's base address of config.json's "bannerServer" (--banner-server).
    static void SetServer(const std::string& baseUrl);
    // The server's base address of config.json's "bannerServer", as the game's configuration reads it.
    static void SetConfiguredServer(const std::string& baseUrl);

    // What a description gives: the picture's name and the link a tap opens.
    struct Description {
        std::string picture;
        std::string link;
    };
    // The description in a server's answer, the store link when `google`; nothing, with `error`
    // set, when a key is missing or not a text.
    static std::optional<Description> ReadDescription(const nlohmann::json& data, bool google,
                                                      std::string& error);
    // A decoded picture, or why there is none.
    struct Picture {
        std::optional<kel::RgbaPicture> pixels;
        std::string error;
    };
    // Checks and decodes the picture's bytes, on any thread.
    static Picture DecodeBannerPicture(const std::vector<std::uint8_t>& bytes);

    static void Reflect(kel::TypeBuilder& type);

    std::string HTTP_SERVER_URL;
    std::string HTTP_IMG_URL;

private:
    void FindParts();
    void PollPicture();
    void TakeDecodedPicture();
    void FailPicture(const std::string& reason);

    KelHttp* m_http = nullptr;
    kel::SceneNode* m_imgObj = nullptr;
    std::string m_urlId;
    bool m_google = true;
    std::string m_url;
    std::string m_imgUrl;
    bool m_imgFinish = false;
    bool m_success = false;
    BANNER_PHASE m_phase = BANNER_STOPPED_PHASE;
    std::unique_ptr<kel::HttpTransfer> m_picture;
    std::unique_ptr<kel::BackgroundJob<Picture>> m_decode;
    std::unique_ptr<kel::PixelTexture> m_texture;
};
