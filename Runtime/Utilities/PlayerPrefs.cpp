#include "Runtime/Utilities/PlayerPrefs.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/AtomicFile.h"
#include "Runtime/Utilities/PlayerPrefsFile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace
{
struct Store
{
    Mutex mutex;
    std::string path;      // empty: not chosen yet, the default is used
    bool loaded = false;
    bool dirty = false;
    PlayerPrefsMap values;
    // The bytes the file holds as far as this process knows (read at the load, or written by
    // the last Sync); a Sync whose bytes are these writes nothing.
    std::vector<uint8_t> stored;
    bool storedKnown = false;
    // False when the file is there but could not be read: this run's values stay in memory and
    // the file, sound as it may be, is never written over.
    bool canSave = true;
    // The bytes of a file that was read but is damaged: kept beside the new file, under a name
    // of their own, before the first save replaces it.
    std::vector<uint8_t> damaged;
    PlayerPrefs::SyncStepHook hook = nullptr;
    bool syncsHeld = false;
    bool syncHeld = false; // a Sync came while writes were held
};

// A damaged file is kept as "PlayerPrefs.damaged" (then "PlayerPrefs.damaged-2" ...).
const char kDamagedSuffix[] = ".damaged";

Store& GetStore()
{
    static Store* store = new Store(); // lives until exit: preferences may be synced from static destructors
    return *store;
}

std::string ResolvedPath(Store& s)
{
    if (s.path.empty())
        s.path = PlayerPrefs::GetDefaultStorePath();
    return s.path;
}

void EnsureLoaded(Store& s)
{
    if (s.loaded)
        return;
    s.loaded = true;
    s.dirty = false;
    s.values.clear();
    s.stored.clear();
    s.storedKnown = false;
    s.canSave = true;
    s.damaged.clear();

    const std::string path = ResolvedPath(s);
    std::string bytes;
    bool missing = false;
    std::string error;
    if (!AtomicFile::ReadWhole(path, bytes, missing, &error))
    {
        if (!missing)
        {
            s.canSave = false;
            ErrorString("Could not read the preferences file '" + path + "': " + error +
                        "; this run keeps its preferences in memory and leaves the file as it is");
        }
        return;
    }
    if (!ReadPlayerPrefsFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), s.values, error))
    {
        ErrorString("The preferences file '" + path + "' is corrupt (" + error +
                    "); starting with empty preferences, and the damaged file is kept beside the next one saved");
        s.damaged.assign(bytes.begin(), bytes.end());
        return;
    }
    s.stored.assign(bytes.begin(), bytes.end());
    s.storedKnown = true;
}

} // namespace

std::string PlayerPrefs::KeyToStoredKey(const std::string& key)
{
    std::string stored = key;
    for (char& c : stored)
        if (c == '@')
            c = '_';
    return stored;
}

bool PlayerPrefs::SetInt(const std::string& key, int value)
{
    Store& s = GetStore();
    Mutex::AutoLock lock(s.mutex);
    EnsureLoaded(s);
    PlayerPrefsValue& v = s.values[KeyToStoredKey(key)];
    v.kind = PlayerPrefsValue::kInt;
    v.intValue = value;
    v.stringValue.clear();
    s.dirty = true;
    return true;
}

bool PlayerPrefs::SetString(const std::string& key, const std::string& value)
{
    Store& s = GetStore();
    Mutex::AutoLock lock(s.mutex);
    EnsureLoaded(s);
    PlayerPrefsValue& v = s.values[KeyToStoredKey(key)];
    v.kind = PlayerPrefsValue::kString;
    v.intValue = 0;
    v.stringValue = value;
    s.dirty = true;
    return true;
}

int PlayerPrefs::GetInt(const std::string& key, int defaultValue)
{
    Store& s = GetStore();
    Mutex::AutoLock lock(s.mutex);
    EnsureLoaded(s);
    auto it = s.values.find(KeyToStoredKey(key));
    if (it == s.values.end() || it->second.kind != PlayerPrefsValue::kInt)
        return defaultValue;
    return it->second.intValue;
}

std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue)
{
    Store& s = GetStore();
    Mutex::AutoLock lock(s.mutex);
    EnsureLoaded(s);
    auto it = s.values.find(KeyToStoredKey(key));
    if (it == s.values.end() || it->second.kind != PlayerPrefsValue::kString)
        return defaultValue;
    return it->second.stringValue;
}

void PlayerPrefs::Sync()
{
    Store& s = GetStore();
    Mutex::AutoLock lock(s.mutex);
    if (!s.loaded || !s.dirty || !s.canSave)
        return;
    if (s.syncsHeld)
    {
        s.syncHeld = true;
        return;
    }
    std::string error;
    const std::string path = ResolvedPath(s);
    std::vector<uint8_t> bytes = WritePlayerPrefsFile(s.values);
    // Values set again to what they were (a game saving its whole state when one value moved)
    // leave the file as it is: replacing it with the same bytes would only wait for the disk.
    if (s.storedKnown && bytes == s.stored)
    {
        s.dirty = false;
        return;
    }
    PlayerPrefs::SyncStepHook hook = s.hook;
    if (!s.damaged.empty())
    {
        std::string kept;
        if (!AtomicFile::WriteNew(path + kDamagedSuffix, s.damaged.data(), s.damaged.size(), kept, error))
        {
            ErrorString("Could not keep the damaged preferences file '" + path + "' (" + error + "); the preferences are not saved");
            return;
        }
        s.damaged.clear();
        WarningString("The damaged preferences file '" + path + "' is kept as '" + kept + "'");
        if (hook)
            hook(PlayerPrefs::kSyncDamagedKept);
    }
    AtomicFile::StepHook steps;
    if (hook)
        steps = [hook](AtomicFile::Step step) { hook(step == AtomicFile::kTempWritten ? PlayerPrefs::kSyncTempWritten : PlayerPrefs::kSyncRenamed); };
    if (!AtomicFile::Write(path, bytes.data(), bytes.size(), steps, error))
    {
        ErrorString("Could not save the preferences to '" + path + "': " + error);
        return;
    }
    s.stored = std::move(bytes);
    s.storedKnown = true;
    s.dirty = false;
}

void PlayerPrefs::HoldSyncs()
{
    Store& s = GetStore();
    Mutex::AutoLock lock(s.mutex);
    s.syncsHeld = true;
}

void PlayerPrefs::EndSyncHold()
{
    Store& s = GetStore();
    bool held;
    {
        Mutex::AutoLock lock(s.mutex);
        held = s.syncHeld;
        s.syncsHeld = false;
        s.syncHeld = false;
    }
    // Only a Sync that was asked for is done: values set without one stay unwritten, as they
    // would have without the hold.
    if (held)
        Sync();
}

bool PlayerPrefs::SyncsHeld()
{
    Store& s = GetStore();
    Mutex::AutoLock lock(s.mutex);
    return s.syncsHeld;
}

void PlayerPrefs::SetStorePath(const std::string& path)
{
    Store& s = GetStore();
    Mutex::AutoLock lock(s.mutex);
    s.path = path;
    s.loaded = false;
    s.dirty = false;
    s.values.clear();
    s.stored.clear();
    s.storedKnown = false;
    s.canSave = true;
    s.damaged.clear();
}

std::string PlayerPrefs::GetStorePath()
{
    Store& s = GetStore();
    Mutex::AutoLock lock(s.mutex);
    return ResolvedPath(s);
}

std::string PlayerPrefs::GetDefaultStorePath()
{
    // XDG: $XDG_DATA_HOME when set to an absolute path, else ~/.local/share.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    std::string base;
    if (xdg && xdg[0] == '/')
        base = xdg;
    else
    {
        const char* home = std::getenv("HOME");
        base = std::string(home && home[0] ? home : ".") + "/.local/share";
    }
    return base + "/quarn-preferences/PlayerPrefs";
}

void PlayerPrefs::SetSyncStepHookForTests(SyncStepHook hook)
{
    Store& s = GetStore();
    Mutex::AutoLock lock(s.mutex);
    s.hook = hook;
}
