/*
 * Turns script requests for sign-in, friends, users, achievements, scores and leaderboards into
 * calls on the shared kit, and the kit's completions into answers for the installed receiver.
 * Lists of players and descriptions go straight to the receiver, and a queued signal follows once
 * they are in place. GameCenterDeliverPendingCallback takes that queue from the front, one entry a
 * call. Reported progress passes through an achievement cache, which is filled from the kit before
 * the first report and refuses progress that is not higher. Only the queue has a lock; the
 * receiver, the state and the cache have none.
 */
#include "Classes/Quarn/GameCenter.h"

#include "Classes/Quarn/DeviceInfo.h"
#include "Classes/QuarnAppController.h"

#include <png.h>

#include <cstdio>
#include <deque>
#include <map>
#include <mutex>

namespace Quarn
{
using namespace GameKit;

namespace
{
// Not owned. Completions read it when they run, so it must be replaced or set to null before the
// object it points to is destroyed.
GameCenterPlatformReceiver* g_Receiver = nullptr;
std::unique_ptr<GameCenterState> g_State;
// The achievement cache: none until the achievements are first loaded.
std::unique_ptr<std::map<std::string, GKAchievement>> g_Cache;
bool g_ShowBanner = false;

struct PendingCallback
{
    // Kept as a bare pointer and read at delivery, so the text must outlive the entry; the callers
    // here pass string literals.
    const char* method;
    int argument;
};
// Recursive because delivery holds the lock while it invokes the receiver, which may start a
// request that queues another callback on the same thread.
std::recursive_mutex g_QueueMutex;
std::deque<PendingCallback> g_Queue;

void Queue(const char* method, int argument = kGameCenterNoArgument)
{
    std::lock_guard<std::recursive_mutex> lock(g_QueueMutex);
    g_Queue.push_back({method, argument});
}

// Reaches the receiver ahead of signals still waiting in the queue. It serves answers that need no
// wait for the kit, and clear calls that must come before a list's entries.
void Immediate(const char* method, int argument)
{
    if (g_Receiver)
        g_Receiver->Invoke(method, argument);
}

bool SystemVersionAtLeast(const char* version) { return IsVersionAtLeast(SharedKit().SystemVersion(), version); }

// Gives an image in every case. An error with a photo still uses that photo; a missing photo, or
// bytes that do not decode, give the placeholder.
GcImage ImageFromPhoto(const PngData& photo, const Error& error)
{
    if (error)
    {
        std::printf("Failed to download image: %s\n", error->localizedDescription.c_str());
        if (error->domain == "GKErrorDomain" && error->code == 3)
            std::printf("The user probably does not have a profile photo set up\n");
        if (!photo)
            return MakePlaceholderImage();
        std::printf("Using cached image\n");
    }
    if (photo)
        if (std::optional<GcImage> image = DecodePngImage(*photo))
            return *image;
    return MakePlaceholderImage();
}

// Filled by position, so the order must follow the fields of GcAchievementData.
GcAchievementData ToData(const GKAchievement& a)
{
    return GcAchievementData{a.identifier, a.percentComplete, a.completed ? 1 : 0, a.hidden ? 1 : 0, a.lastReportedDate};
}

GcScoreData ToData(const GKScore& s)
{
    return GcScoreData{s.category, s.value, s.date, s.formattedValue, s.playerID, s.rank};
}

// Players -------------------------------------------------------------------------------

void TriggerPlayersCallback(bool friends)
{
    if (friends)
        Queue("TriggerFriendsCallbackWrapper", 1);
    else
        Queue("TriggerUsersCallbackWrapper");
}

// Sends the clear call with the count, then each player's data by index, then, from system 5.0, a
// photo for each index as it arrives. The signal waits for the last photo: with three players the
// third answer queues it, whichever player it is for. Below 5.0 the placeholder travels with the
// data and the signal is queued at once.
void ProcessUsers(const std::vector<GKPlayer>& players, bool friends)
{
    Immediate(friends ? "ClearFriends" : "ClearUsers", int(players.size()));
    const bool photos = SystemVersionAtLeast("5.0");
    // Each request counts its own photos, so two loads running together cannot confuse them.
    auto finished = std::make_shared<size_t>(0);
    const size_t total = players.size();
    for (size_t i = 0; i < players.size(); ++i)
    {
        GcUserProfileData data{players[i].alias, players[i].playerID, players[i].isFriend ? 1 : 0, std::nullopt};
        if (!photos)
            data.image = MakePlaceholderImage();
        if (g_Receiver)
            friends ? g_Receiver->SetFriends(data, int(i)) : g_Receiver->SetUser(data, int(i));
    }
    if (!photos || players.empty())
    {
        TriggerPlayersCallback(friends);
        return;
    }
    for (size_t i = 0; i < players.size(); ++i)
    {
        // Captured by value, since the photo may arrive after this call has returned. Copying
        // `finished` copies the pointer, so all photos of this request raise the same count.
        SharedKit().LoadPhoto(players[i], [=](PngData photo, Error error) {
            const GcImage image = ImageFromPhoto(photo, error);
            if (g_Receiver)
                friends ? g_Receiver->SetFriendImage(image, int(i)) : g_Receiver->SetUserImage(image, int(i));
            if (++*finished == total)
                TriggerPlayersCallback(friends);
        });
    }
}

// A missing list, a kit error and an empty result all end in the signal alone, with no clear call
// and no data, so the script still gets its answer.
void LoadUsers(const std::optional<std::vector<std::string>>& identifiers, bool friends)
{
    if (!identifiers)
    {
        TriggerPlayersCallback(friends);
        return;
    }
    SharedKit().LoadPlayers(*identifiers, [friends](std::vector<GKPlayer> players, Error error) {
        if (error || players.empty())
        {
            std::printf("Error while loading user list\n");
            TriggerPlayersCallback(friends);
            return;
        }
        ProcessUsers(players, friends);
    });
}

// Achievements --------------------------------------------------------------------------

void ReportProgress(double percent, const std::string& identifier);

// Needs g_Cache to exist, which ReportProgress sees to. Progress only moves up: with 40 cached, a
// report of 30 or 40 queues 0 and does not reach the kit, while 60 is stored and sent. An entry at
// 100 or more refuses every report.
void ReportCached(double percent, const std::string& identifier)
{
    std::printf("Looking for %s, cache count is %d\n", identifier.c_str(), int(g_Cache->size()));
    auto it = g_Cache->find(identifier);
    if (it != g_Cache->end())
    {
        GKAchievement& achievement = it->second;
        if (achievement.percentComplete >= 100.0 || percent <= achievement.percentComplete)
        {
            std::printf("Already reported %s\n", identifier.c_str());
            Queue("ProgressCallbackWrapper", 0);
            return;
        }
        achievement.percentComplete = percent;
    }
    else
    {
        GKAchievement achievement;
        achievement.identifier = identifier;
        achievement.percentComplete = percent;
        // The banner flag is copied only when an entry is made here; achievements already in the
        // cache keep the value they have.
        if (SystemVersionAtLeast("5.0"))
            achievement.showsCompletionBanner = g_ShowBanner;
        it = g_Cache->emplace(identifier, achievement).first;
    }
    std::printf("Reporting achievement %s, with %f\n", identifier.c_str(), percent);
    SharedKit().ReportAchievement(it->second, [](Error error) { Queue("ProgressCallbackWrapper", error ? 0 : 1); });
}

void ReportProgress(double percent, const std::string& identifier)
{
    if (g_Cache)
    {
        ReportCached(percent, identifier);
        return;
    }
    SharedKit().LoadAchievements([percent, identifier](std::vector<GKAchievement> achievements, Error error) {
        if (error)
        {
            std::printf("Failed to populate achievement cache\n");
            // The script waits for an answer: it gets a failure rather than none.
            Queue("ProgressCallbackWrapper", 0);
            return;
        }
        // Made even when the kit returns no achievements: an empty cache still counts as loaded,
        // while a null one means another load.
        g_Cache = std::make_unique<std::map<std::string, GKAchievement>>();
        for (const GKAchievement& a : achievements)
        {
            std::printf("Adding to cache %s - %f\n", a.identifier.c_str(), a.percentComplete);
            (*g_Cache)[a.identifier] = a;
        }
        // The cache exists by now, so this second pass goes to ReportCached instead of loading
        // again.
        ReportProgress(percent, identifier);
    });
}

// Scores --------------------------------------------------------------------------------

void LoadScoresFor(std::shared_ptr<GKLeaderboard> leaderboard, GcLeaderboardReceiver* receiver, std::shared_ptr<bool> alive)
{
    // A null `alive` marks a general score load, which hands its scores to g_Receiver. Otherwise a
    // leaderboard asked: its data goes to its own receiver and its result through the queue. The
    // completion holds a shared pointer, so the leaderboard stays valid even if Dispose lets go of
    // it meanwhile.
    leaderboard->isLoading = true;
    SharedKit().LoadScores(leaderboard, [leaderboard, receiver, alive](std::vector<GKScore> scores, Error error) {
        leaderboard->isLoading = false;
        std::vector<GcScoreData> data;
        const bool forLeaderboard = alive != nullptr;
        // A leaderboard disposed while it loaded has no receiver left to answer.
        GcLeaderboardReceiver* target = forLeaderboard && *alive ? receiver : nullptr;
        if (error)
        {
            std::printf("Failed to load scores %s\n", error->localizedDescription.c_str());
            if (forLeaderboard)
                Queue("LeaderboardCallbackWrapper", 0);
            else if (g_Receiver)
                g_Receiver->ScoreLoaderCallbackWrapper(data);
            return;
        }
        for (size_t i = 0; i < scores.size(); ++i)
        {
            std::printf("Nr %d: %s - %s - %lld\n", int(i), scores[i].playerID.c_str(), scores[i].formattedValue.c_str(),
                        static_cast<long long>(scores[i].date));
            data.push_back(ToData(scores[i]));
        }
        if (!forLeaderboard)
        {
            if (g_Receiver)
                g_Receiver->ScoreLoaderCallbackWrapper(data);
            return;
        }
        if (target)
        {
            target->SetScores(data);
            if (leaderboard->localPlayerScore)
                target->SetLocalScore(ToData(*leaderboard->localPlayerScore));
            else
                std::printf("No local player score found\n");
            target->SetMaxRange(leaderboard->maxRange);
            target->SetTitle(leaderboard->title);
        }
        // Queued after the scores, range and title are set, so the script finds them when it is
        // told. It is queued without a target too.
        Queue("LeaderboardCallbackWrapper", 1);
    });
}
} // namespace

GcImage MakePlaceholderImage()
{
    GcImage image;
    image.width = image.height = 76;
    // 76 x 76 pixels of 4 bytes make 23104 zero bytes, which is fully transparent in RGBA.
    image.rgba.assign(size_t(76) * 76 * 4, 0);
    image.placeholder = true;
    return image;
}

std::optional<GcImage> DecodePngImage(const std::string& png)
{
    png_image decoder{};
    decoder.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&decoder, png.data(), png.size()))
        return std::nullopt;
    // Set after the header is read, because that step fills in the file's own format, and before
    // PNG_IMAGE_SIZE, which depends on it. At 4 bytes a pixel the largest accepted image, 4096 x
    // 4096, takes 64 MiB.
    decoder.format = PNG_FORMAT_RGBA;
    // Photos are small; a header claiming more is not decoded.
    if (decoder.width == 0 || decoder.height == 0 || decoder.width > 4096 || decoder.height > 4096)
    {
        // Reading the header allocated decoder state, which an early return has to release itself;
        // a completed png_image_finish_read frees it.
        png_image_free(&decoder);
        return std::nullopt;
    }
    GcImage image;
    image.width = int(decoder.width);
    image.height = int(decoder.height);
    image.rgba.resize(PNG_IMAGE_SIZE(decoder));
    if (!png_image_finish_read(&decoder, nullptr, image.rgba.data(), 0, nullptr))
    {
        png_image_free(&decoder);
        return std::nullopt;
    }
    return image;
}

void SetGameCenterPlatformReceiver(GameCenterPlatformReceiver* receiver) { g_Receiver = receiver; }

// Support is worked out on the first call and then kept, so a changed kit or system version is
// noticed only after ResetGameCenterForTests.
GameCenterState& GetGameCenterLocalPlayer()
{
    if (!g_State)
    {
        g_State = std::make_unique<GameCenterState>();
        g_State->supported = SharedKit().HasLocalPlayerClass() && SystemVersionAtLeast("4.1");
        if (!g_State->supported)
            std::printf("Warning, GameCenter is not supported on this device\n");
    }
    return *g_State;
}

void ResetGameCenterForTests()
{
    g_State.reset();
    g_Cache.reset();
    g_ShowBanner = false;
    std::lock_guard<std::recursive_mutex> lock(g_QueueMutex);
    g_Queue.clear();
}

// Answers at once when the outcome is already known: 0 without support, 1 when signed in.
// Otherwise the answer is queued from the kit's completion, and success waits until the user's
// image is stored, so a script told of it can read the image straight away.
void GameCenterAuthenticate()
{
    GameCenterState& state = GetGameCenterLocalPlayer();
    if (!state.supported)
    {
        Immediate("AuthenticateCallbackWrapper", 0);
        return;
    }
    if (SharedKit().IsAuthenticated())
    {
        Immediate("AuthenticateCallbackWrapper", 1);
        return;
    }
    SharedKit().Authenticate([](Error error) {
        // The kit's sign-in state decides here; the error only supplies the text to print.
        if (!SharedKit().IsAuthenticated())
        {
            std::printf("Failed to authenticate local user %s\n", error ? error->localizedDescription.c_str() : "");
            Queue("AuthenticateCallbackWrapper", 0);
            return;
        }
        if (SystemVersionAtLeast("5.0"))
        {
            std::printf("User authenticated (>iOS5)\n");
            GKPlayer self{SharedKit().PlayerID(), SharedKit().Alias(), false};
            SharedKit().LoadPhoto(self, [](PngData photo, Error photoError) {
                GetGameCenterLocalPlayer().userImage = ImageFromPhoto(photo, photoError);
                Queue("AuthenticateCallbackWrapper", 1);
            });
        }
        else
        {
            std::printf("User authenticated\n");
            GetGameCenterLocalPlayer().userImage = MakePlaceholderImage();
            Queue("AuthenticateCallbackWrapper", 1);
        }
    });
}

// Support is tested first, so without it the kit is not asked and the answer is false; the getters
// below do the same and give an empty string or false.
bool GameCenterIsAuthenticated() { return GetGameCenterLocalPlayer().supported && SharedKit().IsAuthenticated(); }
std::string GameCenterGetUserName() { return GetGameCenterLocalPlayer().supported ? SharedKit().Alias() : std::string(); }
std::string GameCenterGetUserID() { return GetGameCenterLocalPlayer().supported ? SharedKit().PlayerID() : std::string(); }
bool GameCenterIsUnderage() { return GetGameCenterLocalPlayer().supported && SharedKit().IsUnderage(); }

// Returns a copy. Without a signed-in user or a stored image, the placeholder also overwrites what
// is stored, so a call made while signed out drops an earlier photo.
GcImage GameCenterGetUserImage()
{
    GameCenterState& state = GetGameCenterLocalPlayer();
    if (GameCenterIsAuthenticated() && state.userImage)
        return *state.userImage;
    state.userImage = MakePlaceholderImage();
    return *state.userImage;
}

void GameCenterLoadFriends()
{
    if (!GameCenterIsAuthenticated())
    {
        std::printf("Must authenticate first\n");
        Immediate("FriendsCallbackWrapper", 0);
        return;
    }
    // Two kit requests in a row: the identifiers, then the players for them through LoadUsers,
    // which queues the signal whatever comes back.
    SharedKit().LoadFriends([](std::vector<std::string> identifiers, Error) { LoadUsers(identifiers, true); });
}

void GameCenterLoadUsers(const std::vector<std::string>& playerIDs) { LoadUsers(playerIDs, false); }

void GameCenterLoadAchievementDescriptions()
{
    SharedKit().LoadAchievementDescriptions([](std::vector<GKAchievementDescription> descriptions, Error error) {
        if (error)
        {
            std::printf("Failed to load achievement descriptions %s\n", error->localizedDescription.c_str());
            // The order matters: entries leave the queue one a call, so the clear reaches the
            // receiver before the trigger that announces the result.
            Queue("ClearAchievementDescriptions", 0);
            Queue("TriggerAchievementDescriptionCallback");
            return;
        }
        if (descriptions.empty())
        {
            std::printf("Achievement description loading was successful but none were returned\n");
            Queue("TriggerAchievementDescriptionCallback");
            return;
        }
        const size_t total = descriptions.size();
        // Sent directly because the entries below are too; a queued clear would arrive after them.
        Immediate("ClearAchievementDescriptions", int(total));
        auto finished = std::make_shared<size_t>(0);
        for (size_t i = 0; i < total; ++i)
        {
            const GKAchievementDescription& d = descriptions[i];
            if (g_Receiver)
                g_Receiver->SetAchievementDescription(
                    {d.identifier, d.title, d.achievedDescription, d.unachievedDescription, d.hidden ? 1 : 0, d.maximumPoints}, int(i));
            SharedKit().LoadAchievementImage(d, [=](PngData png, Error imageError) {
                std::optional<GcImage> image = png ? DecodePngImage(*png) : std::nullopt;
                if (imageError || !image)
                    std::printf("Failed to load achievement image nr %d\n", int(i));
                else if (g_Receiver)
                    g_Receiver->SetAchievementDescriptionImage(*image, int(i));
                // Failed images count as well. With 3 descriptions the third answer queues the
                // trigger even if no image could be decoded.
                if (++*finished == total)
                    Queue("TriggerAchievementDescriptionCallback");
            });
        }
    });
}

// Hands its data to the receiver directly and queues no signal. A failure gives an empty list and
// leaves the cache as it was; a success replaces the cache, so later reports need no load of their
// own.
void GameCenterLoadAchievements()
{
    SharedKit().LoadAchievements([](std::vector<GKAchievement> achievements, Error error) {
        std::vector<GcAchievementData> data;
        if (error)
        {
            std::printf("Failed to load achievements %s\n", error->localizedDescription.c_str());
            if (g_Receiver)
                g_Receiver->AchievementCallbackWrapper(data);
            return;
        }
        std::printf("Achievements loaded %d\n", int(achievements.size()));
        g_Cache = std::make_unique<std::map<std::string, GKAchievement>>();
        for (size_t i = 0; i < achievements.size(); ++i)
        {
            const GKAchievement& a = achievements[i];
            std::printf("Nr %d: %s - %d - %lld\n", int(i), a.identifier.c_str(), a.completed ? 1 : 0,
                        static_cast<long long>(a.lastReportedDate));
            (*g_Cache)[a.identifier] = a;
            data.push_back(ToData(a));
        }
        if (g_Receiver)
            g_Receiver->AchievementCallbackWrapper(data);
    });
}

void GameCenterReportProgress(const std::string& achievementID, double percent) { ReportProgress(percent, achievementID); }

void GameCenterResetAllAchievements()
{
    // A successful reset leaves the cache null, not empty, so the next report loads the
    // achievements afresh.
    SharedKit().ResetAchievements([](Error error) {
        // The reported progress is gone: so is what the cache remembered of it, or later
        // reports would be refused as already reported.
        if (!error)
            g_Cache.reset();
        Queue("TriggerResetAchievementCallback", error ? 0 : 1);
    });
}

void GameCenterSetShowDefaultAchievementBanner(bool show) { g_ShowBanner = show; }

void GameCenterReportScore(int64_t score, const std::string& category)
{
    GKScore s;
    s.category = category;
    s.value = score;
    SharedKit().ReportScore(s, [](Error error) { Queue("ScoreCallbackWrapper", error ? 0 : 1); });
}

void GameCenterLoadScores(const std::string& category)
{
    auto leaderboard = std::make_shared<GKLeaderboard>();
    leaderboard->category = category;
    leaderboard->timeScope = 2;
    leaderboard->rangeLocation = 1;
    leaderboard->rangeLength = 1;
    // With no receiver and no flag, LoadScoresFor answers through g_Receiver. The completion's
    // shared pointer keeps this leaderboard until then.
    LoadScoresFor(leaderboard, nullptr, nullptr);
}

void GameCenterShowAchievementsUI() { SharedKit().PresentAchievementsView([] {}); }
void GameCenterShowLeaderboardUI() { SharedKit().PresentLeaderboardView(std::string(), 2, [] {}); }
void GameCenterShowSpecificLeaderboardUI(const std::string& category, int timeScope)
{
    SharedKit().PresentLeaderboardView(category, timeScope, [] {});
}

// The entry is removed only after the receiver returns, so a count taken during the delivery still
// includes it. Callbacks queued meanwhile wait for a later call. With no receiver the entry is
// dropped.
void GameCenterDeliverPendingCallback()
{
    std::lock_guard<std::recursive_mutex> lock(g_QueueMutex);
    if (g_Queue.empty())
        return;
    const PendingCallback callback = g_Queue.front();
    if (callback.method && g_Receiver)
        g_Receiver->Invoke(callback.method, callback.argument);
    // The delivery may have queued more; the front is still the one delivered.
    g_Queue.pop_front();
}

size_t GameCenterPendingCallbackCount()
{
    std::lock_guard<std::recursive_mutex> lock(g_QueueMutex);
    return g_Queue.size();
}

// The caller owns the object; Dispose ends its work but does not delete it.
GcLeaderboardNative* GcLeaderboardNative::Create()
{
    auto* native = new GcLeaderboardNative();
    native->m_Leaderboard = std::make_shared<GKLeaderboard>();
    return native;
}

// The players are set once here and LoadScores leaves them alone, so they hold for each later
// load.
GcLeaderboardNative* GcLeaderboardNative::CreateWithPlayers(const std::vector<std::string>& playerIDs)
{
    GcLeaderboardNative* native = Create();
    native->m_Leaderboard->playerIDs = playerIDs;
    return native;
}

void GcLeaderboardNative::LoadScores(const std::string& category, int rangeStart, int rangeLength, int playerScope, int timeScope)
{
    if (!m_Leaderboard)
        return;
    m_Leaderboard->category = category;
    m_Leaderboard->timeScope = timeScope;
    m_Leaderboard->playerScope = playerScope;
    m_Leaderboard->rangeLocation = rangeStart;
    m_Leaderboard->rangeLength = rangeLength;
    // The receiver is passed as it is now: SetScriptObject has to come first, and a later change
    // does not reach a load already running.
    LoadScoresFor(m_Leaderboard, m_Receiver, m_Alive);
}

// A running load shares the flag and has its own pointer to the leaderboard, so its completion
// still runs, but it sees false and leaves the old receiver alone. Afterwards LoadScores returns
// at once and IsLoading is false.
void GcLeaderboardNative::Dispose()
{
    *m_Alive = false;
    m_Leaderboard.reset();
    m_Receiver = nullptr;
}
} // namespace Quarn
