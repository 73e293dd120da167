// The scripts' GameCenter platform and local notifications through the whole player: the
// managed tests of ServiceTests.dll run in-process over a fake GameKit that answers at once
// (its answers still reach scripts through the glue's per-frame queue), and the test then reads
// what reached the kit and the notification schedule.
#include "Classes/Quarn/GameCenter.h"
#include "Classes/Tests/ManagedTestRun.h"
#include "Platform/GameKit/GameKit.h"
#include "Platform/UIKit/LocalNotification.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace Quarn;
using namespace Quarn::Testing;
using namespace Quarn::GameKit;

constexpr int64_t kBigScore = (int64_t(1) << 33) + 5;
constexpr int64_t kAfter2038 = int64_t(1) << 32; // 2106-02-07 06:28:16 UTC

class FakeKit : public Kit
{
public:
    bool authenticated = false;
    std::vector<std::string> requests;
    std::vector<int64_t> reportedScores;

    bool HasLocalPlayerClass() override { return true; }
    std::string SystemVersion() override { return "6.0"; }
    bool IsAuthenticated() override { return authenticated; }
    std::string Alias() override { return "me"; }
    std::string PlayerID() override { return "G:1"; }
    void Authenticate(std::function<void(Error)> done) override
    {
        requests.push_back("Authenticate");
        authenticated = true;
        done(std::nullopt);
    }
    void LoadPhoto(const GKPlayer&, std::function<void(PngData, Error)> done) override { done(std::nullopt, GKError{"GKErrorDomain", 3, "none"}); }
    void LoadPlayers(const std::vector<std::string>& ids, std::function<void(std::vector<GKPlayer>, Error)> done) override
    {
        requests.push_back("LoadPlayers");
        std::vector<GKPlayer> found;
        for (const std::string& id : ids)
            if (id == "p1")
                found.push_back({"p1", "Ann", true});
        done(found, std::nullopt);
    }
    void LoadAchievements(std::function<void(std::vector<GKAchievement>, Error)> done) override
    {
        requests.push_back("LoadAchievements");
        GKAchievement a;
        a.identifier = "first";
        a.percentComplete = 50;
        a.completed = false;
        a.hidden = true;
        a.lastReportedDate = kAfter2038;
        done({a}, std::nullopt);
    }
    void ReportAchievement(const GKAchievement&, std::function<void(Error)> done) override
    {
        requests.push_back("ReportAchievement");
        done(std::nullopt);
    }
    void ReportScore(const GKScore& score, std::function<void(Error)> done) override
    {
        requests.push_back("ReportScore");
        reportedScores.push_back(score.value);
        done(std::nullopt);
    }
    void LoadScores(std::shared_ptr<GKLeaderboard> board, std::function<void(std::vector<GKScore>, Error)> done) override
    {
        requests.push_back("LoadScores " + board->category + " " + std::to_string(board->rangeLocation) + " " +
                           std::to_string(board->rangeLength) + " " + std::to_string(board->playerIDs.size()));
        GKScore top{board->category, (int64_t(1) << 31) + 7, kAfter2038, "2,147,483,655", "G:1", 1};
        GKScore low{board->category, -5, 0, "-5", "G:2", 2};
        board->localPlayerScore = low;
        board->maxRange = 3;
        board->title = "Best";
        done({top, low}, std::nullopt);
    }
};

TEST(ScriptServices, GameCenterAndNotificationsAnswerScriptsAsTheyShould)
{
    const char* data = std::getenv("QUARN_DATA");
    ASSERT_NE(data, nullptr);
    auto kit = std::make_shared<FakeKit>();
    InstallKit(kit);
    ResetGameCenterForTests();

    const ManagedTestRun run = RunManagedTestAssembly(data, "ServiceTests.dll");
    const std::string& out = run.output;
    EXPECT_EQ(run.exitCode, 0) << out;
    EXPECT_NE(out.find(" passed, 0 failed"), std::string::npos) << out;

    // Nothing reached the kit before authentication: the unauthenticated requests answered at once.
    ASSERT_FALSE(kit->requests.empty()) << out;
    EXPECT_EQ(kit->requests.front(), "Authenticate");
    EXPECT_NE(out.find("Must authenticate first\n"), std::string::npos) << out;
    EXPECT_EQ(kit->reportedScores, (std::vector<int64_t>{kBigScore, -kBigScore}));
    // A score board with user ids asks for 10 from rank 1 for those users.
    EXPECT_NE(std::find(kit->requests.begin(), kit->requests.end(), "LoadScores board 1 10 1"), kit->requests.end());
    EXPECT_NE(std::find(kit->requests.begin(), kit->requests.end(), "LoadScores board 3 4 0"), kit->requests.end());

    // One notification is left scheduled, with its fields as the script set them.
    const auto& scheduled = LocalNotificationSchedule::Shared().scheduledLocalNotifications();
    ASSERT_EQ(scheduled.size(), 1u) << out;
    EXPECT_EQ(scheduled[0].fireDate, 946684800.0); // 2031-01-01 00:00:00 UTC
    EXPECT_EQ(scheduled[0].alertBody, std::optional<std::string>("Come back"));
    EXPECT_EQ(scheduled[0].alertAction, std::nullopt);
    EXPECT_FALSE(scheduled[0].hasAction);
    InstallKit(std::make_shared<Kit>());
}
} // namespace
