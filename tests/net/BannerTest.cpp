#include "frame/BOMatScript.h"
#include "frame/GlobalData.h"
#include "frame/KelFile.h"
#include "frame/KelTouch.h"
#include "net/KelHttp.h"
#include "net/MyBanner.h"

#include "engine/Engine.h"
#include "engine/Http.h"
#include "engine/SceneNode.h"
#include "engine/Texture.h"
#include "engine/UiImage.h"
#include "engine/headless/HeadlessRunner.h"
#include "support/GameHost.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <netinet/in.h>
#include <thread>
#include <unistd.h>

namespace {

// The development banner server of tools/, on a free port of 127.0.0.1, for the whole test program.
class BannerServer {
public:
    BannerServer() {
        int fds[2];
        if (pipe(fds) != 0) {
            return;
        }
        m_pid = fork();
        if (m_pid == 0) {
            // The server goes with the test program, however that ends, and keeps its chatter.
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            dup2(fds[1], STDOUT_FILENO);
            const int quiet = open("/dev/null", O_WRONLY);
            dup2(quiet, STDERR_FILENO);
            close(fds[0]);
            const std::string script = std::string(LANTERN_SOURCE_DIR) + "/tools/banner_server.py";
            execlp("python3", "python3", script.c_str(), "0", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        FILE* out = fdopen(fds[0], "r");
        if (out && std::fscanf(out, "PORT %d", &m_port) != 1) {
            m_port = 0;
        }
        m_out = out;
    }
    ~BannerServer() {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
        if (m_out) {
            std::fclose(m_out);
        }
    }
    int Port() const { return m_port; }
    std::string Base(const std::string& mode) const {
        return "http://127.0.0.1:" + std::to_string(m_port) + "/" + mode + "/";
    }

private:
    pid_t m_pid = -1;
    int m_port = 0;
    FILE* m_out = nullptr;
};

BannerServer& Server() {
    static BannerServer server;
    return server;
}

// A port on which nothing listens: bound, then closed again.
int ClosedPort() {
    const int socketFd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(socketFd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    socklen_t length = sizeof(address);
    getsockname(socketFd, reinterpret_cast<sockaddr*>(&address), &length);
    close(socketFd);
    return ntohs(address.sin_port);
}

struct BannerTest : test::GameHostTest {
    MyBanner* banner = nullptr;

    void SetUp() override {
        ASSERT_NE(Server().Port(), 0) << "the banner server did not start";
        kel::HttpTransfer::SetTimeoutSeconds(1.0); // the stalled server must not hold the tests up
        runner = std::make_unique<kel::HeadlessRunner>(test::GameAssets(), data.Path());
        LoadHost();
        runner->RunFrames(1);
        banner = Canvas().GetComponent<MyBanner>();
        // The boot would fade and ask for the title; the banner is all these tests want.
        runner->GetEngine().Scenes().UnloadSceneAsync("BootScene");
        runner->GetEngine().FindActiveNode("BOMat")->GetComponent<BOMatScript>()->In(0.0f); // taps must pass
        runner->RunFrames(2);
    }
    void TearDown() override {
        GameHostTest::TearDown();
        MyBanner::SetServer("");
        kel::HttpTransfer::SetTimeoutSeconds(10.0);
    }
    // Runs frames (in real time: the transfer is real) until the banner has stopped or is shown.
    bool Settle(double seconds = 5.0) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            runner->RunFrames(1);
            if (banner->IsStop() || banner->IsSuccess()) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
    void Start(const std::string& mode) {
        MyBanner::SetServer(Server().Base(mode));
        banner->BannerStart("Vornix042", true, false);
    }
    kel::SceneNode& Image() { return *runner->GetEngine().Scenes().FindByPath("HostCanvas/MyBannerCanvas/MyBannerImage"); }
    kel::SceneNode& Canvas() { return *runner->GetEngine().Scenes().FindByPath("HostCanvas/MyBannerCanvas"); }
    KelHttp& Http() { return *Canvas().GetComponent<KelHttp>(); }
};

TEST_F(BannerTest, ShowsThePictureAtTheTopAndATapOpensTheStoreLink) {
    Start("ok");
    ASSERT_TRUE(Settle());
    ASSERT_TRUE(banner->IsSuccess());
    EXPECT_TRUE(Image().IsActiveSelf());
    const kel::PixelTexture* picture = Image().GetComponent<kel::UiImage>()->GetPixelTexture();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->Width(), 500);
    EXPECT_EQ(picture->Height(), 100);
    EXPECT_FLOAT_EQ(runner->GetEngine().Scenes().FindByPath("HostCanvas/MyBannerCanvas")->LocalPosition().y, (960.0f - 110.0f) / 2.0f);
    EXPECT_EQ(Http().GetErrorNo(), RESULT_ERROR_NO_NON);
    EXPECT_NE(Http().RequestUrl().find("/ok/adv/unity/?TYPE=myBanner&ID=Vornix042&LANG=EN&t="), std::string::npos);
    ASSERT_TRUE(runner->Tap("HostCanvas/MyBannerCanvas/MyBannerImage"));
    ASSERT_EQ(runner->Platform().OpenedUrls().size(), 1u);
    EXPECT_EQ(runner->Platform().OpenedUrls().back(), "https://play.google.com/store/apps/details?id=com.quillmark.moonlitinn");

    // Started again while shown: a new request, and the picture stays until it is replaced.
    banner->BannerStart("Vornix042", true, false);
    EXPECT_FALSE(banner->IsSuccess());
    EXPECT_TRUE(Image().IsActiveSelf());
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(banner->IsSuccess());
}

struct Failure {
    const char* mode;
    const char* log;
    int errorNumber; // of the description request; 0 when it succeeded
};

TEST_F(BannerTest, EveryFailureLeavesTheBannerStoppedWithItsLogLine) {
    const Failure failures[] = {
        {"no-banner", "Banner Error", 0},         {"no-google", "Banner Error", 0},
        {"no-url", "Banner Error", 0},            {"error300", "Banner Result Error:", 300},
        {"list", "Banner Result Error:", 100},    {"http500", "Banner Result Error:", 100},
        {"stall", "Banner Result Error:", -1},    {"huge", "Banner Result Error:", -1},
        {"redirect-file", "Banner Result Error:", -1}, {"bad-picture", "Banner Image Error", 0},
        {"big-picture", "Banner Image Error", 0},
    };
    for (const Failure& failure : failures) {
        // Only the banner's lines: the title logs when it is shown, at its own pace.
        const auto bannerLines = [&] {
            std::vector<std::string> out;
            for (const std::string& line : runner->Platform().LogLines()) {
                if (line.starts_with("Banner")) {
                    out.push_back(line);
                }
            }
            return out;
        };
        const std::size_t before = bannerLines().size();
        Start(failure.mode);
        ASSERT_TRUE(Settle()) << failure.mode;
        EXPECT_TRUE(banner->IsStop()) << failure.mode;
        EXPECT_FALSE(banner->IsSuccess()) << failure.mode;
        EXPECT_FALSE(Image().IsActiveSelf()) << failure.mode;
        EXPECT_EQ(Http().GetErrorNo(), failure.errorNumber) << failure.mode;
        const auto lines = bannerLines();
        ASSERT_EQ(lines.size(), before + 1) << failure.mode << ": one log line";
        EXPECT_EQ(lines.back().substr(0, std::string(failure.log).size()), failure.log) << failure.mode;
        if (failure.errorNumber != 0) {
            EXPECT_EQ(lines.back(), std::string("Banner Result Error:") + Server().Base(failure.mode) +
                                        "adv/unity/?TYPE=myBanner&ID=Vornix042&LANG=EN")
                << "the address without its time";
        }
    }
}

TEST_F(BannerTest, ARefusedConnectionIsANetworkError) {
    MyBanner::SetServer("http://127.0.0.1:" + std::to_string(ClosedPort()) + "/");
    banner->BannerStart("Vornix042", true, false);
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(banner->IsStop());
    EXPECT_EQ(Http().GetErrorNo(), RESULT_ERROR_NO_NETWORK);
}

TEST_F(BannerTest, AnEmptyStoreLinkIsShownButOpensNothing) {
    Start("empty-google");
    ASSERT_TRUE(Settle());
    ASSERT_TRUE(banner->IsSuccess());
    EXPECT_EQ(banner->Link(), "");
    ASSERT_TRUE(runner->Tap("HostCanvas/MyBannerCanvas/MyBannerImage"));
    EXPECT_TRUE(runner->Platform().OpenedUrls().empty());
    EXPECT_TRUE(runner->Platform().HasLogLine("Link refused: "));
}

TEST_F(BannerTest, AStopDuringThePictureDownloadKeepsItHidden) {
    Start("slow-picture");
    ASSERT_TRUE(runner->RunUntil([&] { return banner->Phase() == 3; }, 2000) || banner->Phase() == 3);
    banner->BannerStop();
    EXPECT_TRUE(banner->IsStop());
    std::this_thread::sleep_for(std::chrono::milliseconds(1300));
    runner->RunFrames(50);
    EXPECT_FALSE(Image().IsActiveSelf());
    EXPECT_FALSE(banner->IsSuccess());
}

TEST_F(BannerTest, RequestsAddTheTimeAndKeepOldResultsAfterAFailure) {
    KelHttp& http = Http();
    const auto settle = [&] {
        for (int i = 0; i < 2000 && !http.IsEnd(); ++i) {
            runner->RunFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return http.IsEnd();
    };
    http.HttpRequest(Server().Base("ok") + "adv/unity/", {{"a", "b c"}}, false, false);
    EXPECT_NE(http.RequestUrl().find("/adv/unity/?t="), std::string::npos);
    ASSERT_TRUE(settle());
    EXPECT_EQ(http.GetErrorNo(), 0);
    EXPECT_NE(http.GetResultText().find("\"banner\""), std::string::npos);
    http.HttpRequest("http://127.0.0.1:" + std::to_string(ClosedPort()) + "/x?y=1", {}, false, false);
    EXPECT_NE(http.RequestUrl().find("/x?y=1&t="), std::string::npos);
    ASSERT_TRUE(settle());
    EXPECT_EQ(http.GetErrorNo(), RESULT_ERROR_NO_NETWORK);
    EXPECT_NE(http.GetResultText().find("\"banner\""), std::string::npos) << "a failure keeps the last result";
    const std::vector<KelPostData> form = {{"name", "a b"}, {"v", "x&y=z"}};
    EXPECT_EQ(KelHttp::EncodeHTMLForm(&form), "name=a%20b&v=x%26y%3Dz");
    EXPECT_EQ(KelHttp::EncodeHTMLForm(nullptr), "");
    EXPECT_LT(kel::LocalTimeBinary(), 0) << "the local kind sits in the top bits";
}

} // namespace
