// GameCenter over a local fake kit that answers on a later turn of the main loop.
#include "Classes/Quarn/GameCenter.h"

#include <gtest/gtest.h>
#include <png.h>

#include <functional>

using namespace Quarn;
using namespace Quarn::GameKit;

namespace
{
// Builds a PNG of w x h pixels whose RGBA bytes are all 200. The content does not matter to the
// tests; they tell images apart by width alone.
std::string MakePng(int w, int h)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = w;
    image.height = h;
    image.format = PNG_FORMAT_RGBA;
    // Four bytes a pixel in tightly packed rows, which is what the row stride of 0 below tells
    // libpng.
    std::vector<uint8_t> pixels(size_t(w) * h * 4, 200);
    png_alloc_size_t size = 0;
    // With no buffer given, libpng stores the space it needs in size. The second call writes into
    // a buffer of that length and sets size to the bytes written, to which the string is then cut.
    png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr);
    std::string out(size, '\0');
    png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr);
    out.resize(size);
    return out;
}

// Each asynchronous request builds its answer as a closure in `later`, and nothing is answered
// until the fixture's Turn runs it. Lists, photos and failure flags are copied when the request is
// made, so a test must set them before the call that asks; changing them afterwards does not alter
// an answer already waiting.
class FakeKit : public Kit
{
public:
    std::string version = "6.0";
    bool authenticated = false;
    std::vector<GKPlayer> players;
    std::map<std::string, std::string> photos; // player ID -> PNG
    std::map<std::string, GKAchievement> achievements;
    bool failAchievementLoad = false;
    bool failScores = false;
    std::vector<std::function<void()>> later;
    std::vector<GKAchievement> reported;

    bool HasLocalPlayerClass() override { return true; }
    std::string SystemVersion() override { return version; }
    bool IsAuthenticated() override { return authenticated; }
    std::string Alias() override { return "me"; }
    std::string PlayerID() override { return "G:1"; }
    void Authenticate(std::function<void(Error)> done) override
    {
        // The player counts as authenticated from the moment the answer runs, not from the
        // request, so IsAuthenticated still says false in between.
        later.push_back([this, done] {
            authenticated = true;
            done(std::nullopt);
        });
    }
    void LoadFriends(std::function<void(std::vector<std::string>, Error)> done) override
    {
        std::vector<std::string> ids;
        for (const auto& p : players)
            ids.push_back(p.playerID);
        later.push_back([ids, done] { done(ids, std::nullopt); });
    }
    void LoadPlayers(const std::vector<std::string>& ids, std::function<void(std::vector<GKPlayer>, Error)> done) override
    {
        // The records come in the order of `players`, not of the IDs asked for. An unknown ID adds
        // no record and raises no error: asking for "G:nobody" alone answers an empty list with
        // success.
        std::vector<GKPlayer> found;
        for (const auto& p : players)
            for (const auto& id : ids)
                if (p.playerID == id)
                    found.push_back(p);
        later.push_back([found, done] { done(found, std::nullopt); });
    }
    void LoadPhoto(const GKPlayer& player, std::function<void(PngData, Error)> done) override
    {
        // A player without an entry in `photos` gets an error instead of an empty image, which is
        // how a test asks for the case of a missing photo.
        const auto it = photos.find(player.playerID);
        if (it == photos.end())
            later.push_back([done] { done(std::nullopt, GKError{"GKErrorDomain", 3, "no photo"}); });
        else
            later.push_back([png = it->second, done] { done(png, std::nullopt); });
    }
    void LoadAchievements(std::function<void(std::vector<GKAchievement>, Error)> done) override
    {
        std::vector<GKAchievement> list;
        for (const auto& [id, a] : achievements)
            list.push_back(a);
        const bool fail = failAchievementLoad;
        later.push_back([list, fail, done] { fail ? done({}, GKError{"GKErrorDomain", 2, "offline"}) : done(list, std::nullopt); });
    }
    void ReportAchievement(const GKAchievement& a, std::function<void(Error)> done) override
    {
        // Both stores change at once, before the answer runs, so a load requested right after a
        // report already sees it. `reported` keeps the history of what was sent, while
        // `achievements` holds the latest state per identifier.
        reported.push_back(a);
        achievements[a.identifier] = a;
        later.push_back([done] { done(std::nullopt); });
    }
    void ResetAchievements(std::function<void(Error)> done) override
    {
        // `reported` is left alone, so a test can still count what was sent before and after a
        // reset.
        achievements.clear();
        later.push_back([done] { done(std::nullopt); });
    }
    void ReportScore(const GKScore&, std::function<void(Error)> done) override
    {
        later.push_back([done] { done(std::nullopt); });
    }
    void LoadScores(std::shared_ptr<GKLeaderboard> board, std::function<void(std::vector<GKScore>, Error)> done) override
    {
        const bool fail = failScores;
        // The closure shares ownership of the board, so writing its range and title is valid even
        // if whoever asked has been deleted meanwhile. A failure leaves both fields untouched.
        later.push_back([board, fail, done] {
            if (fail)
                return done({}, GKError{"GKErrorDomain", 2, "offline"});
            board->maxRange = 40;
            board->title = "Best";
            done({GKScore{board->category, 99, 1000, "99", "G:2", 1}}, std::nullopt);
        });
    }
};

// Turns the callbacks it records into strings in one list, whichever of the two interfaces they
// arrive through, so a test can check their order across both by comparing one vector.
struct Recorder : GameCenterPlatformReceiver, GcLeaderboardReceiver
{
    std::vector<std::string> calls;
    void Invoke(const std::string& m, int a) override
    {
        // A call without an argument is recorded by its bare name, as
        // "TriggerUsersCallbackWrapper"; one with an argument as "ScoreCallbackWrapper(1)".
        calls.push_back(a == kGameCenterNoArgument ? m : m + "(" + std::to_string(a) + ")");
    }
    void SetFriends(const GcUserProfileData& d, int i) override
    {
        // The suffix shows a picture delivered together with the record. The expected strings lack
        // it, so a picture must arrive separately through SetFriendImage.
        calls.push_back("SetFriends " + d.userID + " " + std::to_string(i) + (d.image ? " image" : ""));
    }
    void SetUser(const GcUserProfileData& d, int i) override { calls.push_back("SetUser " + d.userID + " " + std::to_string(i)); }
    void SetFriendImage(const GcImage& image, int i) override
    {
        // Index, then width, then "p" for a placeholder: "1 76p" is a placeholder 76 pixels wide
        // for the friend at index 1.
        calls.push_back("SetFriendImage " + std::to_string(i) + " " + std::to_string(image.width) + (image.placeholder ? "p" : ""));
    }
    void SetUserImage(const GcImage&, int i) override { calls.push_back("SetUserImage " + std::to_string(i)); }
    // Achievement descriptions and their images leave no trace in the list, so expected sequences
    // do not mention them.
    void SetAchievementDescription(const GcAchievementDescriptionData&, int) override {}
    void SetAchievementDescriptionImage(const GcImage&, int) override {}
    void AchievementCallbackWrapper(const std::vector<GcAchievementData>& list) override
    {
        calls.push_back("Achievements " + std::to_string(list.size()));
    }
    void ScoreLoaderCallbackWrapper(const std::vector<GcScoreData>& list) override
    {
        calls.push_back("ScoreLoader " + std::to_string(list.size()));
    }
    void SetScores(const std::vector<GcScoreData>& list) override { calls.push_back("SetScores " + std::to_string(list.size())); }
    void SetLocalScore(const GcScoreData&) override { calls.push_back("SetLocalScore"); }
    void SetMaxRange(uint32_t range) override { calls.push_back("SetMaxRange " + std::to_string(range)); }
    void SetTitle(const std::string& title) override { calls.push_back("SetTitle " + title); }
};

// Time passes in two separate steps here: Turn and Settle let the kit answer, and delivering
// pending callbacks stands for the frames of the player. A callback that GameCenter has queued
// reaches the recorder only after both.
class GameCenterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The fixture keeps its own handle to the installed kit, so a test can change its data and
        // failure flags between requests.
        kit = std::make_shared<FakeKit>();
        InstallKit(kit);
        ResetGameCenterForTests();
        SetGameCenterPlatformReceiver(&recorder);
    }
    void TearDown() override
    {
        // The recorder is a member of the fixture and dies with it, so the registered pointer has
        // to be withdrawn first.
        SetGameCenterPlatformReceiver(nullptr);
        InstallKit(nullptr);
        ResetGameCenterForTests();
    }
    // One turn of the main loop: the kit answers what was asked before it.
    void Turn()
    {
        // The tasks are taken out before they run, because an answer may make a further request.
        // That request lands in the emptied list and waits for the next turn, instead of growing
        // the vector being iterated. The clear is needed since a moved-from vector has no
        // guaranteed content.
        auto tasks = std::move(kit->later);
        kit->later.clear();
        for (auto& t : tasks)
            t();
    }
    // Turns until the kit is idle, then one frame's delivery per pending callback.
    void Settle()
    {
        // Stops after 20 turns even if answers keep making new requests, so such a chain cannot
        // hang the test. It delivers nothing: queued callbacks stay counted until DeliverAll or a
        // single delivery.
        for (int i = 0; i < 20 && !kit->later.empty(); ++i)
            Turn();
    }
    void DeliverAll()
    {
        // Ends when the queue is empty. The kit gets no turn here, so requests still waiting in
        // `later` stay unanswered.
        while (GameCenterPendingCallbackCount() > 0)
            GameCenterDeliverPendingCallback();
    }
    std::shared_ptr<FakeKit> kit;
    Recorder recorder;
};
} // namespace

TEST_F(GameCenterTest, SupportNeedsTheKitAndSystem41)
{
    struct Case
    {
        bool kitHasPlayer;
        std::string version;
        // 4.0 and 4.1 sit on either side of the limit. "10.2" needs the parts compared as numbers:
        // as text it would sort before "4.1" and count as too old.
        bool supported;
    } cases[] = {{false, "7.0", false}, {true, "4.0", false}, {true, "4.1", true}, {true, "10.2", true}};
    for (const Case& c : cases)
    {
        struct Kit41 : FakeKit
        {
            bool has = true;
            bool HasLocalPlayerClass() override { return has; }
        };
        auto k = std::make_shared<Kit41>();
        k->has = c.kitHasPlayer;
        k->version = c.version;
        InstallKit(k);
        // Support is worked out afresh for the kit just installed, so the result of the previous
        // case does not carry over.
        ResetGameCenterForTests();
        recorder.calls.clear();
        testing::internal::CaptureStdout();
        GameCenterAuthenticate();
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(GetGameCenterLocalPlayer().supported, c.supported) << c.version;
        EXPECT_EQ(out.find("Warning, GameCenter is not supported on this device\n") != std::string::npos, !c.supported);
        // The refusal arrives without a turn or a delivery. A supported case leaves its answer
        // waiting in this case's own kit, which Turn does not run, so its callback is not checked
        // here.
        if (!c.supported)
            EXPECT_EQ(recorder.calls, std::vector<std::string>{"AuthenticateCallbackWrapper(0)"});
    }
}

TEST_F(GameCenterTest, TheInstalledKitAnswersNotSupported)
{
    InstallKit(nullptr);
    ResetGameCenterForTests();
    GameCenterAuthenticate();
    EXPECT_EQ(recorder.calls, std::vector<std::string>{"AuthenticateCallbackWrapper(0)"});
    EXPECT_FALSE(GameCenterIsAuthenticated());
    // An empty name shows that the fake kit is out of use, as it would have answered "me".
    EXPECT_EQ(GameCenterGetUserName(), "");
    EXPECT_TRUE(GameCenterGetUserImage().placeholder);
}

TEST_F(GameCenterTest, AuthenticationIsQueuedThenImmediateOnceAuthenticated)
{
    // "G:1" is the fake's local player. The width of 8 sets this photo apart from a placeholder.
    kit->photos["G:1"] = MakePng(8, 6);
    GameCenterAuthenticate();
    EXPECT_TRUE(recorder.calls.empty());
    Settle();
    // The kit has answered, but the result waits in the queue until a frame delivers it.
    ASSERT_EQ(GameCenterPendingCallbackCount(), 1u);
    GameCenterDeliverPendingCallback();
    EXPECT_EQ(recorder.calls, std::vector<std::string>{"AuthenticateCallbackWrapper(1)"});
    EXPECT_EQ(GameCenterGetUserImage().width, 8);
    GameCenterAuthenticate();
    EXPECT_EQ(recorder.calls.back(), "AuthenticateCallbackWrapper(1)");
    // Once authenticated, a further call puts nothing in the queue and needs no turn of the kit.
    EXPECT_EQ(GameCenterPendingCallbackCount(), 0u);
}

TEST_F(GameCenterTest, FriendsImagesComeAfterAllSetFriendsAndTheTriggerAfterTheLastPhoto)
{
    kit->authenticated = true;
    kit->players = {{"G:2", "two", true}, {"G:3", "three", true}, {"G:4", "four", true}};
    // G:3 is left without a photo on purpose, and the widths 4 and 5 differ so that each image can
    // be matched to its friend's index.
    kit->photos["G:2"] = MakePng(4, 4);
    kit->photos["G:4"] = MakePng(5, 5);
    testing::internal::CaptureStdout();
    GameCenterLoadFriends();
    Turn(); // friends
    Turn(); // players: three records, three photo requests
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"ClearFriends(3)", "SetFriends G:2 0", "SetFriends G:3 1", "SetFriends G:4 2"}));
    // The records have gone straight to the receiver, but the trigger is not even queued while
    // photos are outstanding.
    EXPECT_EQ(GameCenterPendingCallbackCount(), 0u);
    Turn(); // photos
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("The user probably does not have a profile photo set up\n"), std::string::npos);
    ASSERT_EQ(recorder.calls.size(), 7u);
    EXPECT_EQ(recorder.calls[4], "SetFriendImage 0 4");
    // The failed photo load still yields an image call, with a placeholder in the friend's place,
    // and counts towards the last photo that releases the trigger.
    EXPECT_EQ(recorder.calls[5], "SetFriendImage 1 76p");
    EXPECT_EQ(recorder.calls[6], "SetFriendImage 2 5");
    ASSERT_EQ(GameCenterPendingCallbackCount(), 1u);
    GameCenterDeliverPendingCallback();
    EXPECT_EQ(recorder.calls.back(), "TriggerFriendsCallbackWrapper(1)");
}

TEST_F(GameCenterTest, BeforeSystem5PlayersGetPlaceholdersAndTheTriggerAtOnce)
{
    kit->version = "4.3";
    kit->players = {{"G:2", "two", false}};
    GameCenterLoadUsers({"G:2"});
    // One turn is enough: it answers the player request, and on this system version the trigger
    // does not wait for photo answers.
    Turn();
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"ClearUsers(1)", "SetUser G:2 0"}));
    DeliverAll();
    EXPECT_EQ(recorder.calls.back(), "TriggerUsersCallbackWrapper");
}

TEST_F(GameCenterTest, FriendsNeedAuthenticationAndAnEmptyUserListStillTriggers)
{
    testing::internal::CaptureStdout();
    GameCenterLoadFriends();
    // Unlike the friends, users can be asked for without authentication. The unknown ID gives an
    // empty list, which is logged as an error and yet ends in the trigger.
    GameCenterLoadUsers({"G:nobody"});
    Settle();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Must authenticate first\n"), std::string::npos);
    EXPECT_NE(out.find("Error while loading user list\n"), std::string::npos);
    DeliverAll();
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"FriendsCallbackWrapper(0)", "TriggerUsersCallbackWrapper"}));
}

TEST_F(GameCenterTest, OneQueuedCallbackIsDeliveredPerFrameOldestFirst)
{
    GameCenterReportScore(1, "a");
    GameCenterReportScore(2, "a");
    // Set before the progress report, because the fake copies the flag when the achievements are
    // asked for. With that load failing, the report ends as ProgressCallbackWrapper(0).
    kit->failAchievementLoad = true;
    GameCenterReportProgress("x", 10);
    Settle();
    ASSERT_EQ(GameCenterPendingCallbackCount(), 3u);
    for (size_t frame = 1; frame <= 3; ++frame)
    {
        GameCenterDeliverPendingCallback();
        EXPECT_EQ(recorder.calls.size(), frame);
    }
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"ScoreCallbackWrapper(1)", "ScoreCallbackWrapper(1)", "ProgressCallbackWrapper(0)"}));
}

TEST_F(GameCenterTest, ProgressIsReportedOnlyAboveTheCachedPercent)
{
    kit->achievements["ach"] = GKAchievement{"ach", 60};
    testing::internal::CaptureStdout();
    // The kit holds 60, so 50 is not sent and answers 0, while 70 is above it, is sent and answers
    // 1. "fresh" has no cached percent, so its 20 is sent as well. That leaves two entries in
    // `reported` for three callbacks.
    GameCenterReportProgress("ach", 50);
    Settle();
    GameCenterReportProgress("ach", 70);
    Settle();
    // Set after the first two reports, so it is the report of "fresh" that must carry the banner
    // flag.
    GameCenterSetShowDefaultAchievementBanner(true);
    GameCenterReportProgress("fresh", 20);
    Settle();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Already reported ach\n"), std::string::npos);
    DeliverAll();
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"ProgressCallbackWrapper(0)", "ProgressCallbackWrapper(1)", "ProgressCallbackWrapper(1)"}));
    ASSERT_EQ(kit->reported.size(), 2u);
    EXPECT_EQ(kit->reported[0].percentComplete, 70);
    EXPECT_EQ(kit->reported[1].identifier, "fresh");
    EXPECT_TRUE(kit->reported[1].showsCompletionBanner);
}

TEST_F(GameCenterTest, AResetClearsTheCacheSoALaterReportIsSent)
{
    kit->achievements["ach"] = GKAchievement{"ach", 60};
    // Brings the 60 percent into the cache. Without the reset that follows, the report of 50 below
    // would be refused as already reported.
    GameCenterLoadAchievements();
    Settle();
    GameCenterResetAllAchievements();
    Settle();
    GameCenterReportProgress("ach", 50);
    Settle();
    DeliverAll();
    EXPECT_EQ(recorder.calls,
              (std::vector<std::string>{"Achievements 1", "TriggerResetAchievementCallback(1)", "ProgressCallbackWrapper(1)"}));
    ASSERT_EQ(kit->reported.size(), 1u);
    EXPECT_EQ(kit->reported[0].percentComplete, 50);
}

TEST_F(GameCenterTest, LeaderboardLoadsAnswerTheirReceiverUnlessFailedOrDisposed)
{
    // The test owns this raw pointer: it is disposed of and deleted further down, while a load is
    // still waiting.
    GcLeaderboardNative* board = GcLeaderboardNative::Create();
    board->SetScriptObject(&recorder);
    board->LoadScores("best", 1, 10, 0, 2);
    EXPECT_TRUE(board->IsLoading());
    Settle();
    // Loading ends when the kit answers, before the queued callbacks are delivered.
    EXPECT_FALSE(board->IsLoading());
    DeliverAll();
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"SetScores 1", "SetMaxRange 40", "SetTitle Best", "LeaderboardCallbackWrapper(1)"}));

    recorder.calls.clear();
    kit->failScores = true;
    board->LoadScores("best", 1, 10, 0, 2);
    Settle();
    DeliverAll();
    // A failed load passes no scores, range or title to the receiver, just the callback with 0.
    EXPECT_EQ(recorder.calls, std::vector<std::string>{"LeaderboardCallbackWrapper(0)"});

    recorder.calls.clear();
    kit->failScores = false;
    board->LoadScores("best", 1, 10, 0, 2);
    // The board goes away with its answer still waiting. The answer then runs without touching the
    // receiver, so no SetScores, SetMaxRange or SetTitle appears, but the general callback still
    // reports 1.
    board->Dispose();
    delete board;
    Settle();
    DeliverAll();
    EXPECT_EQ(recorder.calls, std::vector<std::string>{"LeaderboardCallbackWrapper(1)"});

    recorder.calls.clear();
    GameCenterLoadScores("best");
    Settle();
    // This load reaches the receiver during the kit's turn, so no delivery is needed before the
    // check.
    EXPECT_EQ(recorder.calls, std::vector<std::string>{"ScoreLoader 1"});
}
