// Internal calls of QuarnEngine.SocialPlatforms.GameCenter.GameCenterPlatform and GcLeaderboard
// over the shell's GameCenter glue (ScriptGameCenter.h). A GcLeaderboard keeps its leaderboard
// record's address in its first field; 0 means none.
#include "Registration/QuarnEngineRegistration.h"
#include "Runtime/Export/ScriptGameCenter.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Scripting/ScriptingUtility.h"

#include <cstdio>

namespace
{
// Null until SetScriptGameCenterGlue installs one, so every entry point here that uses it tests it
// first. This code stores the pointer and never deletes it: the installer keeps ownership and has
// to keep the object alive while it is set.
ScriptGameCenterGlue* g_Glue = nullptr;

// Without the glue: the answers of a device without GameCenter that are due at once.
void AnswerUnsupported(const char* method)
{
    // Image, class and method are looked up in turn, each step passing null on to the next, so a
    // missing manager, class or method ends in the quiet return below. The 1 asks for the overload
    // with one parameter.
    MonoImage* image = GetMonoManagerPtr() ? GetMonoManagerPtr()->GetEngineImage() : nullptr;
    MonoClass* klass = image ? mono_class_from_name(image, "QuarnEngine.SocialPlatforms.GameCenter", "GameCenterPlatform") : nullptr;
    MonoMethod* m = klass ? mono_class_get_method_from_name(klass, method, 1) : nullptr;
    if (!m)
        return;
    // mono_runtime_invoke takes a value-type argument as a pointer to its storage, hence the
    // address of a local. The callback receives 0.
    int32_t value = 0;
    void* args[] = {&value};
    // With this slot supplied, an exception from the script callback is stored here and does not
    // unwind into the native caller. The null target in the next call means the callback has to be
    // a static method.
    MonoObject* exception = nullptr;
    mono_runtime_invoke(m, nullptr, args, &exception);
}

// Copies the managed strings into native ones in the same order, so the glue works on text that
// does not depend on the garbage collector.
std::vector<std::string> StringArray(ScriptingArrayPtr array)
{
    std::vector<std::string> out;
    const size_t count = ScriptingArrayLength(array);
    out.reserve(count);
    for (size_t i = 0; i < count; ++i)
        out.push_back(ScriptingStringToCpp(reinterpret_cast<ScriptingStringPtr>(ScriptingArrayGetObjectElement(array, i))));
    return out;
}

// A new record in the board's first field, in place of any earlier one.
void LoadLeaderboard(ScriptingObjectPtr self, ScriptingStringPtr category, int first, int count, int playerScope, int timeScope,
                     const std::vector<std::string>* userIDs)
{
    // Tested before the load, so no record is created that would have no object to hold its
    // address.
    if (!self)
        RaiseNullExceptionFormat("%s", "");
    void* record = g_Glue ? g_Glue->LeaderboardLoad(self, ScriptingStringToCpp(category), first, count, playerScope, timeScope, userIDs)
                          : nullptr;
    // Runs without the glue as well: the field is then set to null, and GcLeaderboard_Loading
    // answers false for it.
    ScriptingNativeRecordSet(self, record);
}
} // namespace

// Passing null is allowed and brings back the answers given without GameCenter.
void SetScriptGameCenterGlue(ScriptGameCenterGlue* glue) { g_Glue = glue; }
ScriptGameCenterGlue* GetScriptGameCenterGlue() { return g_Glue; }

extern "C" void QuarnEngine_SocialPlatforms_GameCenter_GameCenterPlatform_Internal_Authenticate()
{
    // Without the glue the callback runs inside this call, so script code has already been
    // answered when Authenticate returns.
    if (g_Glue)
        g_Glue->Authenticate();
    else
        AnswerUnsupported("AuthenticateCallbackWrapper");
}

extern "C" ScriptingBool QuarnEngine_SocialPlatforms_GameCenter_GameCenterPlatform_Internal_Authenticated()
{
    return g_Glue && g_Glue->IsAuthenticated();
}

extern "C" ScriptingStringPtr QuarnEngine_SocialPlatforms_GameCenter_GameCenterPlatform_Internal_UserName()
{
    return StdStringToScriptingString(g_Glue ? g_Glue->UserName() : std::string());
}

extern "C" ScriptingStringPtr QuarnEngine_SocialPlatforms_GameCenter_GameCenterPlatform_Internal_UserID()
{
    return StdStringToScriptingString(g_Glue ? g_Glue->UserID() : std::string());
}

extern "C" ScriptingBool QuarnEngine_SocialPlatforms_GameCenter_GameCenterPlatform_Internal_Underage()
{
    return g_Glue && g_Glue->IsUnderage();
}

extern "C" ScriptingObjectPtr QuarnEngine_SocialPlatforms_GameCenter_GameCenterPlatform_Internal_UserImage()
{
    return g_Glue ? g_Glue->UserImage() : nullptr;
}

extern "C" void QuarnEngine_SocialPlatforms_GameCenter_GameCenterPlatform_Internal_LoadFriends()
{
    // Both branches end in an answer to the script: the glue takes over the request, or the
    // friends callback is invoked at once with 0.
    if (g_Glue)
    {
        g_Glue->LoadFriends();
        return;
    }
    std::printf("Must authenticate first\n");
    AnswerUnsupported("FriendsCallbackWrapper");
}

extern "C" void QuarnEngine_SocialPlatforms_GameCenter_GameCenterPlatform_Internal_LoadAchievementDescriptions()
{
    // Without the glue this does nothing, and no callback is invoked from here, unlike
    // Authenticate and LoadFriends. The calls below that only forward behave the same way.
    if (g_Glue)
        g_Glue->LoadAchievementDescriptions();
}

extern "C" void QuarnEngine_SocialPlatforms_GameCenter_GameCenterPlatform_Internal_LoadAchievements()
{
    if (g_Glue)
        g_Glue->LoadAchievements();
}

extern "C" void QuarnEngine_SocialPlatforms_GameCenter_GameCenterPlatform_Internal_ReportProgress(ScriptingStringPtr id, double progress)
{
    // The id is converted inside the test, so nothing is allocated when there is no glue.
    if (g_Glue)
        g_Glue->ReportProgress(ScriptingStringToCpp(id), progress);
}

extern "C" void QuarnEngine_SocialPlatforms_GameCenter_GameCenterPlatform_Internal_ReportScore(int64_t score, ScriptingStringPtr category)
{
    if (g_Glue)
        g_Glue->ReportScore(score, ScriptingStringToCpp(category));
}

extern "C" void QuarnEngine_SocialPlatforms_GameCenter_GameCenterPlatform_Internal_LoadScores(ScriptingStringPtr category)
{
    if (g_Glue)
        g_Glue->LoadScores(ScriptingStringToCpp(category));
}

extern "C" void QuarnEngine_SocialPlatforms_GameCenter_GameCenterPlatform_Internal_ShowAchievementsUI()
{
    if (g_Glue)
        g_Glue->ShowAchievementsUI();
}

extern "C" void QuarnEngine_SocialPlatforms_GameCenter_GameCenterPlatform_Internal_ShowLeaderboardUI()
{
    if (g_Glue)
        g_Glue->ShowLeaderboardUI();
}

extern "C" void QuarnEngine_SocialPlatforms_GameCenter_GameCenterPlatform_Internal_LoadUsers(ScriptingArrayPtr userIds)
{
    if (g_Glue)
        g_Glue->LoadUsers(StringArray(userIds));
}

extern "C" void QuarnEngine_SocialPlatforms_GameCenter_GameCenterPlatform_Internal_ResetAllAchievements()
{
    if (g_Glue)
        g_Glue->ResetAllAchievements();
}

extern "C" void QuarnEngine_SocialPlatforms_GameCenter_GameCenterPlatform_Internal_ShowDefaultAchievementBanner(ScriptingBool value)
{
    // ScriptingBool is an integer type on the managed side; the comparison turns any nonzero value
    // into true.
    if (g_Glue)
        g_Glue->SetShowDefaultAchievementBanner(value != 0);
}

extern "C" void QuarnEngine_SocialPlatforms_GameCenter_GameCenterPlatform_Internal_ShowSpecificLeaderboardUI(ScriptingStringPtr leaderboardID,
                                                                                                          int32_t timeScope)
{
    if (g_Glue)
        g_Glue->ShowSpecificLeaderboardUI(ScriptingStringToCpp(leaderboardID), timeScope);
}

extern "C" void QuarnEngine_SocialPlatforms_GameCenter_GcLeaderboard_Internal_LoadScores(ScriptingObjectPtr self, ScriptingStringPtr category,
                                                                                        int32_t from, int32_t count, int32_t playerScope,
                                                                                        int32_t timeScope)
{
    // A null list pointer means that no users were named, which the glue can tell apart from a
    // list that is empty.
    LoadLeaderboard(self, category, from, count, playerScope, timeScope, nullptr);
}

extern "C" void QuarnEngine_SocialPlatforms_GameCenter_GcLeaderboard_Internal_LoadScoresWithUsers(ScriptingObjectPtr self,
                                                                                                 ScriptingStringPtr category,
                                                                                                 int32_t timeScope, ScriptingArrayPtr userIDs)
{
    // The glue gets a pointer to this local, valid only until LoadLeaderboard returns; ids needed
    // by a later request have to be copied during the call.
    const std::vector<std::string> ids = StringArray(userIDs);
    // The script chooses only the category, the time scope and the users here: the range is fixed
    // to start at 1 with a count of 10, and the player scope to 0.
    LoadLeaderboard(self, category, 1, 10, 0, timeScope, &ids);
}

extern "C" ScriptingBool QuarnEngine_SocialPlatforms_GameCenter_GcLeaderboard_Loading(ScriptingObjectPtr self)
{
    void* record = ScriptingNativeRecordGet(self);
    // The record is tested before the glue is asked, so a board that never loaded, or was
    // disposed, answers false.
    return record && g_Glue && g_Glue->LeaderboardIsLoading(record);
}

extern "C" void QuarnEngine_SocialPlatforms_GameCenter_GcLeaderboard_Dispose(ScriptingObjectPtr self)
{
    // A null board is accepted here, while loading scores on one raises.
    if (!self)
        return;
    void* record = ScriptingNativeRecordGet(self);
    if (record && g_Glue)
        g_Glue->LeaderboardDispose(record);
    // Clearing the field keeps a second Dispose from handing the same address to the glue again.
    ScriptingNativeRecordSet(self, nullptr);
}
