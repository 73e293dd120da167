// The GameCenter glue that the script API's GameCenter bindings reach in the application shell.
// The engine sits below the shell, so the shell's side installs the glue when scripting starts;
// without it the bindings answer as a device without GameCenter: authentication fails at once,
// the player is not authenticated and has no name, id or picture, and requests go nowhere.
// The glue answers by calling the scripts' GameCenterPlatform (and GcLeaderboard) methods by
// name on the main thread.
#pragma once

#include "Runtime/Scripting/ScriptingTypes.h"

#include <cstdint>
#include <string>
#include <vector>

class ScriptGameCenterGlue
{
public:
    virtual ~ScriptGameCenterGlue() = default;
    virtual void Authenticate() = 0;
    virtual bool IsAuthenticated() = 0;
    virtual std::string UserName() = 0;
    virtual std::string UserID() = 0;
    virtual bool IsUnderage() = 0;
    // The Texture2D wrapper of the player's picture (a new 76 x 76 one while there is none).
    virtual ScriptingObjectPtr UserImage() = 0;
    virtual void LoadFriends() = 0;
    virtual void LoadAchievementDescriptions() = 0;
    virtual void LoadAchievements() = 0;
    virtual void ReportProgress(const std::string& achievementID, double progress) = 0;
    virtual void ReportScore(int64_t score, const std::string& category) = 0;
    virtual void LoadScores(const std::string& category) = 0;
    virtual void ShowAchievementsUI() = 0;
    virtual void ShowLeaderboardUI() = 0;
    virtual void LoadUsers(const std::vector<std::string>& userIDs) = 0;
    virtual void ResetAllAchievements() = 0;
    virtual void SetShowDefaultAchievementBanner(bool show) = 0;
    virtual void ShowSpecificLeaderboardUI(const std::string& category, int timeScope) = 0;
    // A leaderboard record that loads the scores and answers `board` (a GcLeaderboard); with
    // user ids, the scores of those players only.
    virtual void* LeaderboardLoad(ScriptingObjectPtr board, const std::string& category, int first, int count, int playerScope,
                                  int timeScope, const std::vector<std::string>* userIDs) = 0;
    virtual bool LeaderboardIsLoading(void* record) = 0;
    // Ends the record's load (a later answer reaches nobody) and frees it.
    virtual void LeaderboardDispose(void* record) = 0;
};

void SetScriptGameCenterGlue(ScriptGameCenterGlue* glue);
ScriptGameCenterGlue* GetScriptGameCenterGlue();
