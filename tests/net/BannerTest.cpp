/*
 * Drives the title's banner through real HTTP transfers against a local Python server, where the
 * first part of the path picks the kind of answer. The fixture waits for an idle title, Start
 * points MyBanner at one mode and begins a request, and Settle runs frames in real time until the
 * banner has stopped or is shown. The tests then read the picture, KelHttp's error number, the log
 * and the opened links. The server address and the timeout are shared by the whole process, so
 * TearDown sets both again. The JSON reading is tested apart, without server or scene.
 */
#include "frame/GlobalData.h"
#include "frame/KelFile.h"
#include "frame/KelTouch.h"
#include "net/KelHttp.h"
#include "net/MyBanner.h"
#include "ui/TitleScene.h"

#include "engine/Engine.h"
#include "engine/Http.h"
#include "engine/SceneNode.h"
#include "engine/Texture.h"
#include "engine/UiImage.h"
#include "engine/headless/HeadlessRunner.h"
#include "support/GameHost.h"
#include "support/PlayEntry.h"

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
    // Returns once the server has printed its port or has gone away, so a caller that sees a port
    // other than 0 can connect at once. Every failure on the way leaves the port at 0, which SetUp
    // checks.
    BannerServer() {
        int fds[2];
        if (pipe(fds) != 0) {
            return;
        }
        m_pid = fork();
        if (m_pid == 0) {
            // The server goes with the test program, however that ends, and keeps its chatter.
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            // The pipe's write end becomes the server's standard output, so its port line arrives
            // at the fscanf below.
            dup2(fds[1], STDOUT_FILENO);
            const int quiet = open("/dev/null", O_WRONLY);
            dup2(quiet, STDERR_FILENO);
            close(fds[0]);
            const std::string script = std::string(LANTERN_SOURCE_DIR) + "/tools/banner_server.py";
            // Replaces the child by the server; it returns only on failure. The argument list ends
            // with a null pointer, and the cast matters because a variadic call doesn't convert
            // it.
            execlp("python3", "python3", script.c_str(), "0", static_cast<char*>(nullptr));
            // _exit and not exit: the child is still a copy of the test program, and exit would
            // run its exit handlers and flush its buffered output a second time.
            _exit(127);
        }
        // The parent has to give up its copy of the write end. Otherwise a server that dies early
        // would never cause an end of file, and the fscanf below would wait forever.
        close(fds[1]);
        FILE* out = fdopen(fds[0], "r");
        if (out && std::fscanf(out, "PORT %d", &m_port) != 1) {
            m_port = 0;
        }
        // The read end stays open for as long as the server runs; if it were closed, a later write
        // by the server to its standard output would raise SIGPIPE.
        m_out = out;
    }
    ~BannerServer() {
        // The pid is -1 when the pipe or the fork failed, and kill with -1 would signal every
        // process this user may signal.
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            // Reaps the child so that no zombie is left behind.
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
    // Started by the first test that asks for it and stopped by the destructor at program exit, so
    // the tests share one server process.
    static BannerServer server;
    return server;
}

// A port on which nothing listens: bound, then closed again.
int ClosedPort() {
    const int socketFd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port is still 0 from the initialisation, which lets the system pick a free one;
    // getsockname then tells which. Without a listen call, connections to it are refused.
    bind(socketFd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    socklen_t length = sizeof(address);
    getsockname(socketFd, reinterpret_cast<sockaddr*>(&address), &length);
    close(socketFd);
    return ntohs(address.sin_port);
}

struct BannerTest : test::GameHostTest {
    MyBanner* banner = nullptr;

    void SetUp() override {
        // A failed ASSERT in SetUp skips the test body, so no test runs against a missing server.
        ASSERT_NE(Server().Port(), 0) << "the banner server did not start";
        kel::HttpTransfer::SetTimeoutSeconds(1.0); // the stalled server must not hold the tests up
        // On the title, as the game shows the banner; not the first start, so no panel covers it.
        test::WriteSave(data, test::SaveWith({FLAG_ID_SCRIPT_001}));
        runner = std::make_unique<kel::HeadlessRunner>(test::GameAssets(), data.Path());
        LoadHost();
        ASSERT_TRUE(runner->RunUntil([&] { return TitleWaits(); }, 300));
        runner->RunFrames(30); // the fade-in; the title's own start of the banner has no server
        banner = Canvas().GetComponent<MyBanner>();
        // The title starts the banner by itself. That attempt has to be over, or its outcome could
        // be taken for that of the test's own request.
        ASSERT_TRUE(banner->IsStop());
    }
    // The title is up and waiting for a tap.
    bool TitleWaits() {
        // The title may not be loaded yet while RunUntil polls this, so a missing node counts as
        // not waiting.
        const kel::SceneNode* node = runner->GetEngine().Scenes().FindByPath("Title");
        const TitleScene* title = node ? node->GetComponent<TitleScene>() : nullptr;
        return title && title->Phase() == TitleScene::TITLE_SCENE_BUTTON_WAIT_PHASE;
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
            // Gives the transfer real time to progress between frames, which would otherwise spin
            // through without it.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
    void Start(const std::string& mode) {
        // The address has to be set before BannerStart, which sends the request to it. The ID
        // given there comes back in the address as ID=Vornix042.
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
    // The sky of the server's drawing darkens to the top, and the picture's rows run from the bottom.
    EXPECT_EQ(picture->GetPixel(0, 0), (kel::Color{53 / 255.0f, 48 / 255.0f, 109 / 255.0f, 1.0f}));
    EXPECT_EQ(picture->GetPixel(0, 99), (kel::Color{20 / 255.0f, 24 / 255.0f, 60 / 255.0f, 1.0f}));
    // The canvas is 960 high with its origin in the middle, so its top edge is at 480. The
    // expected 425 puts the centre 55 below that edge.
    EXPECT_FLOAT_EQ(runner->GetEngine().Scenes().FindByPath("HostCanvas/MyBannerCanvas")->LocalPosition().y, (960.0f - 110.0f) / 2.0f);
    EXPECT_EQ(Http().GetErrorNo(), RESULT_ERROR_NO_NON);
    // The search text stops at "t=", since the time after it changes with each request.
    EXPECT_NE(Http().RequestUrl().find("/ok/adv/unity/?TYPE=myBanner&ID=Vornix042&LANG=EN&t="), std::string::npos);
    ASSERT_TRUE(runner->Tap("HostCanvas/MyBannerCanvas/MyBannerImage"));
    // An ASSERT, because back() on an empty list below would be undefined.
    ASSERT_EQ(runner->Platform().OpenedUrls().size(), 1u);
    EXPECT_EQ(runner->Platform().OpenedUrls().back(), "https://play.google.com/store/apps/details?id=com.quillmark.moonlitinn");

    // Started again while shown: a new request, and the picture stays until it is replaced.
    banner->BannerStart("Vornix042", true, false);
    // Success is reset at once by the new start, while the image stays active, so IsSuccess alone
    // doesn't tell whether a picture is on screen.
    EXPECT_FALSE(banner->IsSuccess());
    EXPECT_TRUE(Image().IsActiveSelf());
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(banner->IsSuccess());
}

struct Failure {
    const char* mode;
    const char* log;
    int errorNumber;    // of the description request; 0 when it succeeded
    const char* reason; // what the log line says went wrong
};

TEST_F(BannerTest, EveryFailureLeavesTheBannerStoppedWithItsLogLine) {
    // The log prefix tells the stage that failed. "Banner Error" is a good answer that lacks a
    // field, "Banner Result Error:" is the description request itself, and "Banner Image Error" is
    // the picture, whose number stays 0 because the description had succeeded. Of the numbers, 300
    // is the server's own, 100 marks an unusable answer and -1 a failed transfer. Curl's 28 is a
    // timeout, brought on by the one second set in SetUp, and its 1 is an unsupported protocol.
    const Failure failures[] = {
        {"no-banner", "Banner Error", 0, "no text \"banner\""},
        {"no-google", "Banner Error", 0, "no text \"google\""},
        {"no-url", "Banner Error", 0, "no text \"url\""},
        {"error300", "Banner Result Error:", 300, "ERROR_NO 300"},
        {"list", "Banner Result Error:", 100, "not an object"},
        {"nested", "Banner Result Error:", 100, "nests deeper than 32 levels"},
        {"http500", "Banner Result Error:", 100, "HTTP 500"},
        {"stall", "Banner Result Error:", -1, "curl error 28: "},
        {"huge", "Banner Result Error:", -1, "larger than 1048576 bytes"},
        {"redirect-file", "Banner Result Error:", -1, "curl error 1: "},
        {"bad-picture", "Banner Image Error", 0, "not a PNG"},
        {"big-picture", "Banner Image Error", 0, "3000 x 10 pixels, larger than 2048 x 2048"},
        {"wide-picture", "Banner Image Error", 0, "2049 x 10 pixels, larger than 2048 x 2048"},
        {"vast-picture", "Banner Image Error", 0, "30000 x 30000 pixels, larger than 2048 x 2048"},
        {"lying-picture", "Banner Image Error", 0, "undecodable PNG: "},
        {"xcf-picture", "Banner Image Error", 0, "not a PNG"},
        {"gif-picture", "Banner Image Error", 0, "not a PNG"},
    };
    // All the cases run in one title scene, so each start also shows that the banner can begin
    // again after the failure before it.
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
        // The log keeps growing over the cases, so the count before the start shows that exactly
        // one line is added.
        const std::size_t before = bannerLines().size();
        Start(failure.mode);
        ASSERT_TRUE(Settle()) << failure.mode;
        EXPECT_TRUE(banner->IsStop()) << failure.mode;
        EXPECT_FALSE(banner->IsSuccess()) << failure.mode;
        EXPECT_FALSE(Image().IsActiveSelf()) << failure.mode;
        EXPECT_EQ(Http().GetErrorNo(), failure.errorNumber) << failure.mode;
        EXPECT_TRUE(TitleWaits()) << failure.mode;
        const auto lines = bannerLines();
        ASSERT_EQ(lines.size(), before + 1) << failure.mode << ": one log line";
        const std::string& line = lines.back();
        EXPECT_EQ(line.substr(0, std::string(failure.log).size()), failure.log) << failure.mode;
        EXPECT_NE(line.find(failure.reason), std::string::npos) << failure.mode << ": " << line;
        if (failure.errorNumber != 0) {
            // The logged address ends after LANG=EN, without the "&t=" part, and the reason
            // follows in brackets. The line therefore reads the same for every run up to the
            // bracket.
            const std::string sent = std::string("Banner Result Error:") + Server().Base(failure.mode) +
                                     "adv/unity/?TYPE=myBanner&ID=Vornix042&LANG=EN (";
            EXPECT_EQ(line.substr(0, sent.size()), sent) << "the address without its time, then why";
            EXPECT_EQ(line.back(), ')') << line;
        }
    }
    // After all the failures the title must still take a tap and lead on to the game.
    ASSERT_TRUE(runner->Tap("Title/Continue"));
    EXPECT_TRUE(runner->RunUntil([&] { return host->RequestedScene() == "GameMainScene"; }, 40))
        << "the title still plays";
}

// These are the redirects after which HTTP clients, curl by default among them, change a POST into
// a GET.
TEST_F(BannerTest, AMovedDescriptionIsAskedForWithTheSamePost) {
    // The server answers the description only to a POST, so a redirect that became a GET fails.
    for (const char* mode : {"redirect301", "redirect302", "redirect303"}) {
        Start(mode);
        ASSERT_TRUE(Settle()) << mode;
        EXPECT_TRUE(banner->IsSuccess()) << mode << ": " << Http().GetErrorText();
    }
}

// The bytes at `url`, fetched on this thread; empty when the request fails.
std::vector<std::uint8_t> Fetch(const std::string& url) {
    // Uses the banner's own size limit, so a picture too large for the banner would come back
    // empty here as well.
    const auto transfer = kel::HttpTransfer::Get(url, MyBanner::kMaxPictureBytes);
    while (!transfer->Poll()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const kel::HttpTransfer::Result& result = transfer->GetResult();
    // A failed request and an empty answer look the same to the caller, which is enough for the
    // check that some bytes arrived.
    return result.httpError || result.networkError ? std::vector<std::uint8_t>() : result.body;
}

TEST_F(BannerTest, TheLargestPictureIsDecodedWithoutHoldingAFrameUp) {
    using Clock = std::chrono::steady_clock;
    kel::HttpTransfer::SetTimeoutSeconds(10.0); // the server draws this picture when first asked
    // Fetching first also makes the server draw the picture now, so the banner's run below doesn't
    // include that wait.
    const std::vector<std::uint8_t> bytes = Fetch(Server().Base("largest-picture") + "adv/unity/banner.png");
    ASSERT_FALSE(bytes.empty());
    // The decode's time on this machine now, taken here on the main thread, is at least what the
    // frame would take that decoded the picture; frames that hand it off take a fraction.
    Clock::duration decode = Clock::duration::max();
    // The smaller of two runs is kept, so that one slowed by a cold cache doesn't loosen the
    // limit.
    for (int run = 0; run < 2; ++run) {
        const auto start = Clock::now();
        const MyBanner::Picture picture = MyBanner::DecodeBannerPicture(bytes);
        decode = std::min(decode, Clock::now() - start);
        ASSERT_TRUE(picture.pixels) << picture.error;
    }

    Start("largest-picture");
    Clock::duration longest{};
    const auto end = Clock::now() + std::chrono::seconds(20);
    // Settle isn't used here because each frame has to be timed on its own. The sleep is outside
    // the measured span.
    while (!banner->IsStop() && !banner->IsSuccess() && Clock::now() < end) {
        const auto start = Clock::now();
        runner->RunFrames(1);
        longest = std::max(longest, Clock::now() - start);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(banner->IsSuccess()) << runner->Platform().LogLines().back();
    const kel::PixelTexture* picture = Image().GetComponent<kel::UiImage>()->GetPixelTexture();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->Width(), 2048);
    EXPECT_EQ(picture->Height(), 2048);
    const auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
    // A frame that decoded the picture itself would take at least the whole decode time and so
    // fail. With a decode of 40 ms, the longest frame has to stay below 30 ms.
    EXPECT_LT(longest, decode * 3 / 4)
        << "the longest frame took " << ms(longest) << " ms, a decode " << ms(decode) << " ms";
}

struct JsonCase {
    std::string body;
    int errorNumber;
    const char* reason;
    bool kept = true; // the object stays as the result
};

TEST(KelHttpJson, AnAnswerIsAnObjectOfBoundedDepthAndItsErrorNumberIsPassedOn) {
    // The outer object counts as the first level, so depth 32 is the object and 31 arrays inside
    // it. The optional text goes in the innermost array.
    const auto nested = [](int depth, const std::string& inside = "") {
        return "{\"a\": " + std::string(static_cast<std::size_t>(depth - 1), '[') + inside +
               std::string(static_cast<std::size_t>(depth - 1), ']') + "}";
    };
    // An ERROR_NO leaves the object in place as the result, while an answer that can't be used as
    // an object leaves none. 4294967296 is 2 to the 32nd, whose low 32 bits are 0, so it counts as
    // no error. In the case with 40 brackets in a text, a counter that took the escaped quote for
    // the end of the text would reach 72 levels and refuse it.
    const JsonCase cases[] = {
        {R"({"banner": "b.png"})", 0, ""},
        {R"({"ERROR_NO": 300})", 300, "the server's ERROR_NO 300"},
        {R"({"ERROR_NO": 4294967296})", 0, ""}, // the low 32 bits
        {R"({"ERROR_NO": "300"})", 100, "an ERROR_NO that is not a whole number"},
        {R"([1, 2])", 100, "the JSON is not an object", false},
        {"{\"a\": ", 100, "the answer is not JSON", false},
        {nested(KelHttp::kMaxJsonDepth), 0, ""},
        {nested(KelHttp::kMaxJsonDepth + 1), 100, "the JSON nests deeper than 32 levels", false},
        // Brackets in texts do not nest, also after an escaped quote.
        {nested(KelHttp::kMaxJsonDepth, "\"\\\"" + std::string(40, '[') + "\""), 0, ""},
        // A stray bracket ends the counting where it ends the parse.
        {"]" + nested(KelHttp::kMaxJsonDepth + 1), 100, "the answer is not JSON", false},
    };
    for (const JsonCase& c : cases) {
        const KelHttp::JsonBody read =
            KelHttp::ReadJsonBody(std::vector<std::uint8_t>(c.body.begin(), c.body.end()));
        EXPECT_EQ(read.errNo, c.errorNumber) << c.body;
        EXPECT_EQ(read.error, c.reason) << c.body;
        // Checks the kind of the data and not only the error, since a caller may read the object
        // even when an error number is set.
        EXPECT_EQ(read.data.is_object(), c.kept) << c.body;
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
    // An empty link still counts as a link that is there: the banner is shown, while the
    // "no-google" case above, which has no such field, stops it.
    ASSERT_TRUE(banner->IsSuccess());
    EXPECT_EQ(banner->Link(), "");
    ASSERT_TRUE(runner->Tap("HostCanvas/MyBannerCanvas/MyBannerImage"));
    EXPECT_TRUE(runner->Platform().OpenedUrls().empty());
    EXPECT_TRUE(runner->Platform().HasLogLine("Link refused: "));
}

TEST_F(BannerTest, AStopDuringThePictureDownloadKeepsItHidden) {
    Start("slow-picture");
    // The phase is asked once more after RunUntil, so the test goes on if the phase was reached
    // with the last of the frames.
    ASSERT_TRUE(runner->RunUntil([&] { return banner->Phase() == MyBanner::BANNER_PICTURE_WAIT_PHASE; }, 2000) ||
                banner->Phase() == MyBanner::BANNER_PICTURE_WAIT_PHASE);
    banner->BannerStop();
    EXPECT_TRUE(banner->IsStop());
    // Waits longer than the one second timeout, so the abandoned download has had time to end. The
    // frames after it would then deliver any late result, which must not show the picture.
    std::this_thread::sleep_for(std::chrono::milliseconds(1300));
    runner->RunFrames(50);
    EXPECT_FALSE(Image().IsActiveSelf());
    EXPECT_FALSE(banner->IsSuccess());
}

TEST_F(BannerTest, RequestsAddTheTimeAndKeepOldResultsAfterAFailure) {
    KelHttp& http = Http();
    // Waits on KelHttp itself, since these requests bypass the banner and its phases don't follow
    // them. It gives up after 2000 rounds and returns whether the request ended.
    const auto settle = [&] {
        for (int i = 0; i < 2000 && !http.IsEnd(); ++i) {
            runner->RunFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return http.IsEnd();
    };
    http.HttpRequest(Server().Base("ok") + "adv/unity/", {{"a", "b c"}}, false, false);
    // The time is added with "?" when the address has no query yet and with "&" when it has one,
    // as the second request below shows. The form field doesn't appear in the address.
    EXPECT_NE(http.RequestUrl().find("/adv/unity/?t="), std::string::npos);
    ASSERT_TRUE(settle());
    EXPECT_EQ(http.GetErrorNo(), 0);
    EXPECT_NE(http.GetResultText().find("\"banner\""), std::string::npos);
    http.HttpRequest("http://127.0.0.1:" + std::to_string(ClosedPort()) + "/x?y=1", {}, false, false);
    EXPECT_NE(http.RequestUrl().find("/x?y=1&t="), std::string::npos);
    ASSERT_TRUE(settle());
    EXPECT_EQ(http.GetErrorNo(), RESULT_ERROR_NO_NETWORK);
    EXPECT_NE(http.GetResultText().find("\"banner\""), std::string::npos) << "a failure keeps the last result";
    // Letters, digits and - . _ ~ stay as they are, and every other byte becomes % and two hex
    // digits: a space is %20 and not "+", and the two UTF-8 bytes of the accented letter give
    // %C3%A9. Escaping & and = inside a value keeps it from being read as another field.
    const std::vector<KelPostData> form = {{"name", "a b"}, {"v", "x&y=z"}, {"kept-._~", "\xC3\xA9+/"}};
    EXPECT_EQ(KelHttp::EncodeHTMLForm(&form), "name=a%20b&v=x%26y%3Dz&kept-._~=%C3%A9%2B%2F");
    EXPECT_EQ(KelHttp::EncodeHTMLForm(nullptr), "");
    // The top bit is also the sign bit of the 64-bit number, so a local time comes out negative.
    EXPECT_LT(kel::LocalTimeBinary(), 0) << "the local kind sits in the top bits";
}

} // namespace
