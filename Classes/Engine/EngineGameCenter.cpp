/*
 * Carries GameCenter traffic both ways between the scripts and the shell. Requests from the
 * scripts enter through the glue, which forwards them to the shell's functions or, for a
 * leaderboard, creates a record that owns a native leaderboard. Answers come back through the
 * platform receiver or that record, are turned into boxed structs, arrays, strings and textures,
 * and end in one helper that finds the script method by name and invokes it. The glue and the
 * receiver live from install to remove, and the glue keeps the set of leaderboard records not yet
 * disposed of.
 */
#include "Classes/Engine/EngineGameCenter.h"

#include "Classes/Quarn/GameCenter.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Export/ScriptGameCenter.h"
#include "Runtime/Graphics/PixelFormat.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Textures/Texture2D.h"

#include <memory>
#include <mutex>
#include <set>
#include <vector>

namespace Quarn
{
namespace
{
constexpr const char* kNamespace = "QuarnEngine.SocialPlatforms.GameCenter";

// Gives null when there is no Mono manager, engine image or class of that name. The callers carry
// that null on: a Record stays empty, RecordArray returns null and Call logs an error instead of
// invoking.
MonoClass* EngineClass(const char* name)
{
    MonoManager* manager = GetMonoManagerPtr();
    MonoImage* image = manager ? manager->GetEngineImage() : nullptr;
    return image ? mono_class_from_name(image, kNamespace, name) : nullptr;
}

// Accepts null, so Call can pass on whatever the invocation left without testing it first.
void LogException(MonoObject* exception)
{
    if (!exception)
        return;
    ScriptingExceptionText text;
    ExtractScriptingExceptionText(exception, text);
    ErrorString((text.message + "\n" + text.stackTrace).c_str());
}

// Calls the method of that name and parameter count; `target` null for a static one.
void Call(MonoClass* klass, MonoObject* target, const char* name, int parameterCount, void** args)
{
    // A null class and a method that is not found end the same way, with an error in the log and
    // no call. The parameter count is part of the lookup, so a script method whose count changes
    // is no longer found.
    MonoMethod* method = klass ? mono_class_get_method_from_name(klass, name, parameterCount) : nullptr;
    if (!method)
    {
        ErrorString((std::string("GameCenter: the script method ") + name + " is missing").c_str());
        return;
    }
    // Collects what the script throws, so that the exception is logged here and does not reach the
    // shell code that delivered the answer.
    MonoObject* exception = nullptr;
    mono_runtime_invoke(method, target, args, &exception);
    LogException(exception);
}

MonoObject* Text(const std::string& s) { return reinterpret_cast<MonoObject*>(StdStringToScriptingString(s)); }

// A boxed record whose fields are set by name (references by their object, values by address).
class Record
{
public:
    explicit Record(const char* className) : m_Class(EngineClass(className))
    {
        m_Boxed = m_Class ? mono_object_new(mono_domain_get(), m_Class) : nullptr;
        // Pinned, because Unboxed hands out a raw address inside the object, and filling the
        // fields allocates strings, which can start a collection. The handle lasts as long as the
        // Record, so the address must not be used after it.
        m_Handle = m_Boxed ? mono_gchandle_new(m_Boxed, true) : 0;
    }
    ~Record()
    {
        if (m_Handle)
            mono_gchandle_free(m_Handle);
    }
    Record(const Record&) = delete;
    Record& operator=(const Record&) = delete;

    // Does nothing for a record without an object or a field name the class lacks. Mono copies as
    // many bytes from `value` as the field's type has, so the variable behind the pointer must be
    // as wide as the script's field.
    void Set(const char* field, void* value)
    {
        if (!m_Boxed)
            return;
        if (MonoClassField* f = mono_class_get_field_from_name(m_Class, field))
            mono_field_set_value(m_Boxed, f, value);
    }
    void SetObject(const char* field, MonoObject* value) { Set(field, value); }
    void* Unboxed() const { return m_Boxed ? mono_object_unbox(m_Boxed) : nullptr; }
    MonoClass* Class() const { return m_Class; }

private:
    MonoClass* m_Class;
    MonoObject* m_Boxed = nullptr;
    uint32_t m_Handle = 0;
};

// Builds a new texture on each call and returns its script wrapper. A picture with no area or too
// few bytes, or a failed resize, still yields a texture, only without the picture's pixels.
MonoObject* TextureFor(const GcImage& image)
{
    auto* texture = static_cast<Texture2D*>(Object::CreateByClassID(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    if (!texture)
        return nullptr;
    texture->Reset();
    texture->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    // Widened before multiplying, so that large sides do not overflow an int. A 2 by 3 picture has
    // 6 pixels and needs at least 24 bytes.
    const size_t pixels = size_t(image.width) * size_t(image.height);
    if (image.width > 0 && image.height > 0 && image.rgba.size() >= pixels * 4 &&
        texture->Resize(image.width, image.height, kTexFormatARGB32, false))
    {
        // The picture's first row is its top; the texture's first row is its bottom.
        std::vector<ColorRGBA32> colours(pixels);
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
            {
                // For a picture 2 wide and 3 high, texture row 0 reads picture row 2, which starts
                // at byte (2 * 2 + 0) * 4 = 16.
                const uint8_t* p = &image.rgba[(size_t(image.height - 1 - y) * image.width + x) * 4];
                colours[size_t(y) * image.width + x] = ColorRGBA32(p[0], p[1], p[2], p[3]);
            }
        texture->SetPixels32(0, colours.data(), int(pixels));
        texture->Apply(false, false);
    }
    return GetOrCreateScriptingWrapper(texture);
}

void FillScore(Record& r, const GcScoreData& s)
{
    r.SetObject("m_Category", Text(s.category));
    // Copied into locals of fixed width, since the fields are filled from an address: eight bytes
    // for the value and the date, four for the rank.
    int64_t value = s.value, date = s.date;
    int32_t rank = s.rank;
    r.Set("m_Value", &value);
    r.Set("m_Date", &date);
    r.SetObject("m_FormattedValue", Text(s.formattedValue));
    r.SetObject("m_PlayerID", Text(s.playerID));
    r.Set("m_Rank", &rank);
}

void FillAchievement(Record& r, const GcAchievementData& a)
{
    r.SetObject("m_Identifier", Text(a.identifier));
    double percent = a.percentComplete;
    // The two flags are passed on as 32-bit integers, not as single bytes.
    int32_t completed = a.completed, hidden = a.hidden;
    int64_t date = a.lastReportedDate;
    r.Set("m_PercentCompleted", &percent);
    r.Set("m_Completed", &completed);
    r.Set("m_Hidden", &hidden);
    r.Set("m_LastReportedDate", &date);
}

// An array of records of the class, each filled by `fill`.
template <typename T, typename Fill>
MonoArray* RecordArray(const char* className, const std::vector<T>& items, Fill fill)
{
    // Returns null only when the class is not found; an empty list gives an array of length zero,
    // so the script still gets its answer.
    MonoClass* klass = EngineClass(className);
    if (!klass)
        return nullptr;
    MonoArray* array = mono_array_new(mono_domain_get(), klass, items.size());
    // Keeps the array alive and in place while the loop allocates a record and its strings for
    // each item.
    const uint32_t handle = mono_gchandle_new(reinterpret_cast<MonoObject*>(array), true);
    const int size = mono_array_element_size(mono_object_get_class(reinterpret_cast<MonoObject*>(array)));
    for (size_t i = 0; i < items.size(); ++i)
    {
        Record r(className);
        fill(r, items[i]);
        // The elements are structs that hold string references, so they are copied through the
        // collector's write barrier; a plain memory copy would hide those references from it.
        mono_gc_wbarrier_value_copy(mono_array_addr_with_size(array, size, i), r.Unboxed(), 1, klass);
    }
    mono_gchandle_free(handle);
    return array;
}

// Turns the shell's platform-wide answers into static calls on the script class. Structs and
// integers are passed by address, strings, arrays and textures as the object itself, which is how
// Mono's invoke expects them.
class PlatformReceiver : public GameCenterPlatformReceiver
{
public:
    void Invoke(const std::string& method, int argument) override
    {
        MonoClass* klass = EngineClass("GameCenterPlatform");
        // A signal without a result that the script receives with one is a success.
        if (argument == kGameCenterNoArgument)
        {
            if (klass && mono_class_get_method_from_name(klass, method.c_str(), 0))
            {
                Call(klass, nullptr, method.c_str(), 0, nullptr);
                return;
            }
            // Reached when the script has no method of that name without parameters; the form with
            // one parameter then gets 1, or true.
            argument = 1;
        }
        MonoMethod* m = klass ? mono_class_get_method_from_name(klass, method.c_str(), 1) : nullptr;
        MonoType* parameter = nullptr;
        if (m)
        {
            void* iterator = nullptr;
            // The declared type decides which variable is passed, because Mono reads the argument
            // at the parameter's own width. An argument of 5 arrives as 5 in an integer parameter
            // and as true in a boolean one.
            parameter = mono_signature_get_params(mono_method_signature(m), &iterator);
        }
        int32_t value = argument;
        MonoBoolean flag = argument != 0;
        void* args[] = {parameter && mono_type_get_type(parameter) == MONO_TYPE_BOOLEAN ? static_cast<void*>(&flag) : &value};
        Call(klass, nullptr, method.c_str(), 1, args);
    }
    void SetFriends(const GcUserProfileData& data, int index) override { Profile("SetFriends", data, index); }
    void SetUser(const GcUserProfileData& data, int index) override { Profile("SetUser", data, index); }
    void SetFriendImage(const GcImage& image, int index) override { Image("SetFriendImage", image, index); }
    void SetUserImage(const GcImage& image, int index) override { Image("SetUserImage", image, index); }
    void SetAchievementDescription(const GcAchievementDescriptionData& d, int index) override
    {
        Record r("GcAchievementDescriptionData");
        r.SetObject("m_Identifier", Text(d.identifier));
        r.SetObject("m_Title", Text(d.title));
        r.SetObject("m_AchievedDescription", Text(d.achievedDescription));
        r.SetObject("m_UnachievedDescription", Text(d.unachievedDescription));
        int32_t hidden = d.hidden, points = d.points, number = index;
        r.Set("m_Hidden", &hidden);
        r.Set("m_Points", &points);
        void* args[] = {r.Unboxed(), &number};
        Call(EngineClass("GameCenterPlatform"), nullptr, "SetAchievementDescription", 2, args);
    }
    void SetAchievementDescriptionImage(const GcImage& image, int index) override { Image("SetAchievementDescriptionImage", image, index); }
    void AchievementCallbackWrapper(const std::vector<GcAchievementData>& data) override
    {
        void* args[] = {RecordArray("GcAchievementData", data, FillAchievement)};
        Call(EngineClass("GameCenterPlatform"), nullptr, "AchievementCallbackWrapper", 1, args);
    }
    void ScoreLoaderCallbackWrapper(const std::vector<GcScoreData>& data) override
    {
        void* args[] = {RecordArray("GcScoreData", data, FillScore)};
        Call(EngineClass("GameCenterPlatform"), nullptr, "ScoreLoaderCallbackWrapper", 1, args);
    }

private:
    static void Profile(const char* method, const GcUserProfileData& data, int index)
    {
        Record r("GcUserProfileData");
        r.SetObject("userName", Text(data.userName));
        r.SetObject("userID", Text(data.userID));
        int32_t isFriend = data.isFriend, number = index;
        r.Set("isFriend", &isFriend);
        // Without a picture the field keeps the null it was created with.
        if (data.image)
            r.SetObject("image", TextureFor(*data.image));
        void* args[] = {r.Unboxed(), &number};
        Call(EngineClass("GameCenterPlatform"), nullptr, method, 2, args);
    }
    static void Image(const char* method, const GcImage& image, int index)
    {
        int32_t number = index;
        void* args[] = {TextureFor(image), &number};
        Call(EngineClass("GameCenterPlatform"), nullptr, method, 2, args);
    }
};

// The record behind a script GcLeaderboard: the shell's leaderboard and the board it answers,
// held weakly so that the script object can still be collected.
class LeaderboardRecord : public GcLeaderboardReceiver
{
public:
    // The handle does not track resurrection, so its target reads as null once the board has been
    // found unreachable, even before its finaliser has run.
    explicit LeaderboardRecord(MonoObject* board) : m_Board(mono_gchandle_new_weakref(board, false)) {}
    ~LeaderboardRecord() override
    {
        // The native leaderboard belongs to this record and goes first, while the handle its
        // answers are sent through still exists.
        if (m_Native)
        {
            m_Native->Dispose();
            delete m_Native;
        }
        mono_gchandle_free(m_Board);
    }
    LeaderboardRecord(const LeaderboardRecord&) = delete;
    LeaderboardRecord& operator=(const LeaderboardRecord&) = delete;

    GcLeaderboardNative* m_Native = nullptr;

    void SetScores(const std::vector<GcScoreData>& scores) override
    {
        void* args[] = {RecordArray("GcScoreData", scores, FillScore)};
        Send("SetScores", args);
    }
    void SetLocalScore(const GcScoreData& score) override
    {
        Record r("GcScoreData");
        FillScore(r, score);
        void* args[] = {r.Unboxed()};
        Send("SetLocalScore", args);
    }
    void SetMaxRange(uint32_t maxRange) override
    {
        void* args[] = {&maxRange};
        Send("SetMaxRange", args);
    }
    void SetTitle(const std::string& title) override
    {
        void* args[] = {Text(title)};
        Send("SetTitle", args);
    }

private:
    void Send(const char* method, void** args)
    {
        // An answer for a board that has been collected is dropped without a message. The method
        // is looked up on the board's own class.
        if (MonoObject* board = mono_gchandle_get_target(m_Board))
            Call(mono_object_get_class(board), board, method, 1, args);
    }
    uint32_t m_Board;
};

class Glue : public ScriptGameCenterGlue
{
public:
    void Authenticate() override { GameCenterAuthenticate(); }
    bool IsAuthenticated() override { return GameCenterIsAuthenticated(); }
    std::string UserName() override { return GameCenterGetUserName(); }
    std::string UserID() override { return GameCenterGetUserID(); }
    bool IsUnderage() override { return GameCenterIsUnderage(); }
    ScriptingObjectPtr UserImage() override { return TextureFor(GameCenterGetUserImage()); }
    void LoadFriends() override { GameCenterLoadFriends(); }
    void LoadAchievementDescriptions() override { GameCenterLoadAchievementDescriptions(); }
    void LoadAchievements() override { GameCenterLoadAchievements(); }
    void ReportProgress(const std::string& id, double progress) override { GameCenterReportProgress(id, progress); }
    void ReportScore(int64_t score, const std::string& category) override { GameCenterReportScore(score, category); }
    void LoadScores(const std::string& category) override { GameCenterLoadScores(category); }
    void ShowAchievementsUI() override { GameCenterShowAchievementsUI(); }
    void ShowLeaderboardUI() override { GameCenterShowLeaderboardUI(); }
    void LoadUsers(const std::vector<std::string>& ids) override { GameCenterLoadUsers(ids); }
    void ResetAllAchievements() override { GameCenterResetAllAchievements(); }
    void SetShowDefaultAchievementBanner(bool show) override { GameCenterSetShowDefaultAchievementBanner(show); }
    void ShowSpecificLeaderboardUI(const std::string& category, int timeScope) override
    {
        GameCenterShowSpecificLeaderboardUI(category, timeScope);
    }
    // Returns the record as an opaque pointer, which the other leaderboard calls take back; it is
    // valid until LeaderboardDispose. Only a null `userIDs` selects the plain leaderboard: an
    // empty list still goes to CreateWithPlayers.
    void* LeaderboardLoad(ScriptingObjectPtr board, const std::string& category, int first, int count, int playerScope, int timeScope,
                          const std::vector<std::string>* userIDs) override
    {
        auto* record = new LeaderboardRecord(board);
        {
            std::lock_guard<std::mutex> lock(m_RecordsMutex);
            m_Records.insert(record);
        }
        record->m_Native = userIDs ? GcLeaderboardNative::CreateWithPlayers(*userIDs) : GcLeaderboardNative::Create();
        // The receiver is set before loading starts, so that the scores have somewhere to go when
        // they arrive.
        record->m_Native->SetScriptObject(record);
        record->m_Native->LoadScores(category, first, count, playerScope, timeScope);
        return record;
    }
    bool LeaderboardIsLoading(void* record) override
    {
        auto* r = static_cast<LeaderboardRecord*>(record);
        return r->m_Native && r->m_Native->IsLoading();
    }
    // Also reached from the runtime's finaliser thread (a collected GcLeaderboard).
    void LeaderboardDispose(void* record) override
    {
        {
            // Taken out of the set before it is deleted, so that the glue's destructor does not
            // delete it a second time. The lock covers the set alone and is released before the
            // native leaderboard is disposed of.
            std::lock_guard<std::mutex> lock(m_RecordsMutex);
            m_Records.erase(static_cast<LeaderboardRecord*>(record));
        }
        delete static_cast<LeaderboardRecord*>(record);
    }
    // Score boards stay listed by the scripts' platform for the whole run: their records go
    // with the glue.
    ~Glue() override
    {
        for (LeaderboardRecord* record : m_Records)
            delete record;
    }

private:
    // Guards the set, which the finaliser thread can change while a script starts another load.
    std::mutex m_RecordsMutex;
    std::set<LeaderboardRecord*> m_Records;
};

// These own the two objects; the script API and the shell are handed only raw pointers to them.
std::unique_ptr<Glue> g_Glue;
std::unique_ptr<PlatformReceiver> g_Receiver;
} // namespace

void InstallScriptGameCenterBridge()
{
    g_Glue = std::make_unique<Glue>();
    g_Receiver = std::make_unique<PlatformReceiver>();
    SetScriptGameCenterGlue(g_Glue.get());
    SetGameCenterPlatformReceiver(g_Receiver.get());
}

void RemoveScriptGameCenterBridge()
{
    // Both pointers are withdrawn before the objects behind them go, so that neither side is left
    // with a dangling one. Resetting the glue also deletes the leaderboard records still listed,
    // and with them their native leaderboards.
    SetScriptGameCenterGlue(nullptr);
    SetGameCenterPlatformReceiver(nullptr);
    g_Glue.reset();
    g_Receiver.reset();
}
} // namespace Quarn
