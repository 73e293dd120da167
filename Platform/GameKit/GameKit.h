// Stand-in for GameKit: the local player, other players and their photos, achievements and
// their descriptions and images, scores and leaderboards, and the two GameKit views. On Linux
// no such service exists: the installed kit answers that it is not supported and never
// contacts anything. Tests install a kit of their own (a local fake) that answers each request
// through the completion it was given, on whatever later turn it chooses.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Quarn::GameKit
{
struct GKError
{
    std::string domain; // "GKErrorDomain" for GameKit's own errors
    int code = 0;
    std::string localizedDescription;
};
using Error = std::optional<GKError>;

struct GKPlayer
{
    std::string playerID, alias;
    bool isFriend = false;
};

// PNG bytes of a photo or image.
using PngData = std::optional<std::string>;

struct GKAchievement
{
    std::string identifier;
    double percentComplete = 0;
    bool completed = false, hidden = false;
    int64_t lastReportedDate = 0; // seconds since 1970
    bool showsCompletionBanner = false;
};

struct GKAchievementDescription
{
    std::string identifier, title, achievedDescription, unachievedDescription;
    bool hidden = false;
    int maximumPoints = 0;
};

struct GKScore
{
    std::string category;
    int64_t value = 0;
    int64_t date = 0; // seconds since 1970
    std::string formattedValue, playerID;
    int rank = 0;
};

struct GKLeaderboard
{
    std::vector<std::string> playerIDs; // from initWithPlayerIDs:, else empty
    std::string category;
    int timeScope = 2, playerScope = 0;
    int rangeLocation = 1, rangeLength = 25;
    bool isLoading = false;
    // Filled by a load.
    std::optional<GKScore> localPlayerScore;
    uint32_t maxRange = 0;
    std::string title;
};

class Kit
{
public:
    virtual ~Kit() = default;
    // The class "GKLocalPlayer" exists.
    virtual bool HasLocalPlayerClass() { return false; }
    virtual std::string SystemVersion() { return "0"; }

    virtual bool IsAuthenticated() { return false; }
    virtual std::string Alias() { return {}; }
    virtual std::string PlayerID() { return {}; }
    virtual bool IsUnderage() { return false; }
    virtual void Authenticate(std::function<void(Error)> done) { done(GKError{"GKErrorDomain", 15, "not supported"}); }
    virtual void LoadFriends(std::function<void(std::vector<std::string>, Error)> done) { done({}, NotSupported()); }
    virtual void LoadPlayers(const std::vector<std::string>&, std::function<void(std::vector<GKPlayer>, Error)> done)
    {
        done({}, NotSupported());
    }
    virtual void LoadPhoto(const GKPlayer&, std::function<void(PngData, Error)> done) { done(std::nullopt, NotSupported()); }
    virtual void LoadAchievementDescriptions(std::function<void(std::vector<GKAchievementDescription>, Error)> done)
    {
        done({}, NotSupported());
    }
    virtual void LoadAchievementImage(const GKAchievementDescription&, std::function<void(PngData, Error)> done)
    {
        done(std::nullopt, NotSupported());
    }
    virtual void LoadAchievements(std::function<void(std::vector<GKAchievement>, Error)> done) { done({}, NotSupported()); }
    virtual void ReportAchievement(const GKAchievement&, std::function<void(Error)> done) { done(NotSupported()); }
    virtual void ResetAchievements(std::function<void(Error)> done) { done(NotSupported()); }
    virtual void ReportScore(const GKScore&, std::function<void(Error)> done) { done(NotSupported()); }
    // Fills the leaderboard's local score, range and title, and answers the scores.
    virtual void LoadScores(std::shared_ptr<GKLeaderboard>, std::function<void(std::vector<GKScore>, Error)> done)
    {
        done({}, NotSupported());
    }
    // The views: `finished` when the player closes them (never here).
    virtual void PresentAchievementsView(std::function<void()>) {}
    virtual void PresentLeaderboardView(const std::string&, int, std::function<void()>) {}

protected:
    static GKError NotSupported() { return GKError{"GKErrorDomain", 15, "GameCenter is not supported"}; }
};

// The installed kit (the not-supported one unless a test installed another).
Kit& SharedKit();
void InstallKit(std::shared_ptr<Kit> kit);
} // namespace Quarn::GameKit
