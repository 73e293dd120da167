// Persistent preferences: integers and strings kept under string keys, for scripts (saved
// progress, settings) and for the engine (quality level and the like).
//
// On Linux the store stands in for the platform's user defaults: the values live in memory and
// go to a file in the XDG data home ("$XDG_DATA_HOME/quarn-preferences/PlayerPrefs", by default
// "~/.local/share/quarn-preferences/PlayerPrefs") at Sync. It lies outside the Documents folder
// ("$XDG_DATA_HOME/quarn"), which scripts write into. The file is written to a temporary file, flushed,
// renamed over the old one and the folder flushed, so a crash leaves either the old or the new
// file, never a broken one; values set since the last Sync may be lost, as on the device. A corrupt
// file is reported and the store starts empty; the first save keeps the damaged file beside the new
// one ("PlayerPrefs.damaged") before replacing it. A file that is there but cannot be read (no
// permission, an I/O error) is reported once and never written over: that run keeps its values in
// memory only. The store is loaded on first use and is safe to use from any thread.
#pragma once

#include <string>

class PlayerPrefs
{
public:
    // "@" in keys is stored as "_": keys that differ only there name the same preference.
    static bool SetInt(const std::string& key, int value);
    static bool SetString(const std::string& key, const std::string& value);
    // The stored integer, or the default when the key is missing or holds a string.
    static int GetInt(const std::string& key, int defaultValue = 0);
    // The stored string, or the default when the key is missing or holds an integer.
    static std::string GetString(const std::string& key, const std::string& defaultValue = std::string());
    // Writes the preferences to storage now (nothing when nothing changed since the last write),
    // or, while writes are held, when the hold ends.
    static void Sync();
    // Holds the writes of Sync: the values stay in memory, where every read sees them, and the
    // held write happens when EndSyncHold is called. The player holds them from its start to its
    // first presented frame (and ends the hold in its shut-down), so that a save made while it
    // starts waits for no disk before the first frame is shown.
    static void HoldSyncs();
    // Ends the hold and writes what a held Sync left (nothing when nothing was held).
    static void EndSyncHold();
    static bool SyncsHeld();

    // The file the store uses. Setting it drops the values in memory; the next use loads the
    // new file.
    static void SetStorePath(const std::string& path);
    static std::string GetStorePath();
    static std::string GetDefaultStorePath();

    // Steps of the file write, reported to a hook so that tests can stop the process at each.
    enum SyncStep
    {
        kSyncDamagedKept, // a damaged file's copy is written under its own name; the file is as it was
        kSyncTempWritten, // the temporary file holds the new contents and is flushed
        kSyncRenamed,     // the temporary file has replaced the old one; the folder is not flushed yet
    };
    using SyncStepHook = void (*)(SyncStep step);
    static void SetSyncStepHookForTests(SyncStepHook hook);

    static std::string KeyToStoredKey(const std::string& key);
};
