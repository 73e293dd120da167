// The native side of the scripts' GameCenter platform over the GameKit kit
// (Platform/GameKit). Answers go to the scripts' `GameCenterPlatform` receiver two ways:
// data-bearing answers at once, from the kit's completion; completion signals through the
// pending-callback queue, of which the player loop delivers one per frame
// (`GameCenterDeliverPendingCallback`). Main thread only: the kit's completions run there.
//
// Until the scripts' class exists the receivers are the interfaces below, named after its
// methods; with none installed, answers are dropped.
//
// What stands for the platform's pieces here:
// - GameKit's calls are the kit's (Platform/GameKit/GameKit.h): the local player's
//   isAuthenticated, isUnderage, authenticateWithCompletionHandler:,
//   loadFriendsWithCompletionHandler: and loadPhotoForSize:withCompletionHandler:; the
//   descriptions' loadImageWithCompletionHandler:; loadAchievementsWithCompletionHandler:,
//   reportAchievementWithCompletionHandler: and resetAchievementsWithCompletionHandler:;
//   reportScoreWithCompletionHandler: and loadScoresWithCompletionHandler:. An achievement's
//   setShowsCompletionBanner: is its showsCompletionBanner field.
// - The wrapper classes are functions of GameCenter.cpp: PlayerWrapper's loadFriends,
//   loadUsers:withCondition:, processUsers:withCondition: and triggerCallback: are
//   GameCenterLoadFriends, LoadUsers, ProcessUsers and TriggerPlayersCallback;
//   AchievementWrapper's loadAchievementDescriptions, loadAchievements and
//   reportProgress:withIdentifier: are GameCenterLoadAchievementDescriptions,
//   GameCenterLoadAchievements and ReportProgress. The views are the kit's: AchievementWrapper's
//   showAchievementsUI (its m_AchievementsView, a GKAchievementViewController whose
//   GKAchievementViewControllerDelegate method achievementViewControllerDidFinish: dismisses it)
//   and LeaderboardWrapper's showLeaderboardUI:withTimeScope: (its m_LeaderboardController, a
//   GKLeaderboardViewController, and GKLeaderboardViewControllerDelegate's
//   leaderboardViewControllerDidFinish:).
// - The achievement cache (an NSMutableDictionary on the device) is a map.
// - The kit's completions run on the main thread, so no other thread is attached to the
//   scripting runtime for an answer (AttachScriptingThreadIfNotMain).
// - Images go to the receivers as pixels; the scripts' receiver makes each engine texture
//   (CreateTexture2DObject: created, reset and awakened).
// - The device's NSLog lines are printed with the same texts, their "%@" as "%s" (and the
//   dates as seconds): "Failed to load achievement descriptions %@\n",
//   "Failed to load achievements %@\n", "Nr %d: %@ - %d - %@\n", "Failed to load scores %@\n",
//   "Nr %d: %@ - %@ - %@\n".
#pragma once

#include "Platform/GameKit/GameKit.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Quarn
{
// An image handed to scripts (their textures are the textures area's): ARGB32 size and RGBA
// pixels, or a 76 x 76 placeholder.
struct GcImage
{
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    bool placeholder = false;
};
GcImage MakePlaceholderImage();
// Decodes PNG bytes; nullopt when they are not a readable PNG.
std::optional<GcImage> DecodePngImage(const std::string& png);

struct GcUserProfileData
{
    std::string userName, userID;
    int isFriend = 0;
    std::optional<GcImage> image;
};
struct GcAchievementDescriptionData
{
    std::string identifier, title;
    std::string achievedDescription, unachievedDescription;
    int hidden = 0, points = 0;
};
struct GcAchievementData
{
    std::string identifier;
    double percentComplete = 0;
    int completed = 0, hidden = 0;
    int64_t lastReportedDate = 0; // seconds since 1970, past 2038 too
};
struct GcScoreData
{
    std::string category;
    int64_t value = 0;
    int64_t date = 0; // seconds since 1970, past 2038 too
    std::string formattedValue, playerID;
    int rank = 0;
};

constexpr int kGameCenterNoArgument = -1000;

// The static methods of the scripts' GameCenterPlatform.
class GameCenterPlatformReceiver
{
public:
    virtual ~GameCenterPlatformReceiver() = default;
    // The methods that take one int or none (`kGameCenterNoArgument`).
    virtual void Invoke(const std::string& method, int argument) = 0;
    virtual void SetFriends(const GcUserProfileData&, int index) = 0;
    virtual void SetUser(const GcUserProfileData&, int index) = 0;
    virtual void SetFriendImage(const GcImage&, int index) = 0;
    virtual void SetUserImage(const GcImage&, int index) = 0;
    virtual void SetAchievementDescription(const GcAchievementDescriptionData&, int index) = 0;
    virtual void SetAchievementDescriptionImage(const GcImage&, int index) = 0;
    virtual void AchievementCallbackWrapper(const std::vector<GcAchievementData>&) = 0;
    virtual void ScoreLoaderCallbackWrapper(const std::vector<GcScoreData>&) = 0;
};
void SetGameCenterPlatformReceiver(GameCenterPlatformReceiver* receiver);

// The instance methods of a script GcLeaderboard.
class GcLeaderboardReceiver
{
public:
    virtual ~GcLeaderboardReceiver() = default;
    virtual void SetScores(const std::vector<GcScoreData>&) = 0;
    virtual void SetLocalScore(const GcScoreData&) = 0;
    virtual void SetMaxRange(uint32_t) = 0;
    virtual void SetTitle(const std::string&) = 0;
};

// GameCenter state: supported when the kit has the local player and the system is at least
// "4.1"; made on first use.
struct GameCenterState
{
    bool supported = false;
    std::optional<GcImage> userImage;
};
GameCenterState& GetGameCenterLocalPlayer();
// Tests: forgets the state, the cache, the banner flag and the queue (a new kit is installed).
void ResetGameCenterForTests();

void GameCenterAuthenticate();
bool GameCenterIsAuthenticated();
std::string GameCenterGetUserName();
std::string GameCenterGetUserID();
bool GameCenterIsUnderage();
GcImage GameCenterGetUserImage();
void GameCenterLoadFriends();
void GameCenterLoadUsers(const std::vector<std::string>& playerIDs);
void GameCenterLoadAchievementDescriptions();
void GameCenterLoadAchievements();
void GameCenterReportProgress(const std::string& achievementID, double percent);
void GameCenterResetAllAchievements();
void GameCenterSetShowDefaultAchievementBanner(bool show);
void GameCenterReportScore(int64_t score, const std::string& category);
void GameCenterLoadScores(const std::string& category);
void GameCenterShowAchievementsUI();
void GameCenterShowLeaderboardUI();
void GameCenterShowSpecificLeaderboardUI(const std::string& category, int timeScope);
// Once per frame: delivers the oldest pending callback, if any.
void GameCenterDeliverPendingCallback();
size_t GameCenterPendingCallbackCount();

class GcLeaderboardNative
{
public:
    static GcLeaderboardNative* Create();
    static GcLeaderboardNative* CreateWithPlayers(const std::vector<std::string>& playerIDs);
    void SetScriptObject(GcLeaderboardReceiver* receiver) { m_Receiver = receiver; }
    void LoadScores(const std::string& category, int rangeStart, int rangeLength, int playerScope, int timeScope);
    bool IsLoading() const { return m_Leaderboard && m_Leaderboard->isLoading; }
    void Dispose();

private:
    std::shared_ptr<GameKit::GKLeaderboard> m_Leaderboard;
    GcLeaderboardReceiver* m_Receiver = nullptr;
    // Cleared by Dispose, so that a load finishing later answers nobody.
    std::shared_ptr<bool> m_Alive = std::make_shared<bool>(true);
};
} // namespace Quarn
