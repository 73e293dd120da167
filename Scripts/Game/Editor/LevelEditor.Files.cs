using System;
using System.Globalization;
using System.IO;
using System.Text;
using QuarnEngine;

// The edited level in the level folder, its dated copy, and the editor's own four-line state
// file beside it. Every file is written through a temporary file renamed into place, so a
// player stopped mid-write leaves the previous file whole.
public partial class LevelEditor
{
    public const string BackupPrefix = "editor-backup-";
    public const string DateSeparator = "-";
    public const string SaveRefusedWarning = "The level was saved less than half a second ago; this save is skipped";
    public const string NoStateWarning = "No editor state file for this device: ";
    public const string NoLevelWarning = "The editor state names a level that is not there: ";
    public const string BadStateWarning = "The editor state file is short or holds a bad number";
    public const string ReservedNameWarning = "A level name may not contain ";
    public const string ReservedNameWarningEnd = ": that name is the editor's own";
    public const string UnsafeNameWarning = "A level name must be a plain file name: ";

    // The level loader's folder of level files; a relative one lies in the player's data home
    // (not the working folder, which the player does not choose).
    public static string ResolveLevelFolder()
    {
        string folder = LevelLoader.GetLevelFolder();
        if (!Path.IsPathRooted(folder))
            folder = Path.Combine(Application.persistentDataPath, folder);
        if (!folder.EndsWith(Path.DirectorySeparatorChar.ToString(), StringComparison.Ordinal))
            folder += Path.DirectorySeparatorChar;
        return folder;
    }

    // The level LoadLevel reads and the state file names in its first line; a save writes it.
    public string WorkingLevelName { get { return defaultLevelName + deviceId; } }

    public string SaveFileName { get { return WorkingLevelName + LevelLoader.levelExtension; } }

    public string StateFilePath { get { return levelFolder + stateFileName + deviceId; } }

    // The dated copy's path for a day: the level folder, the prefix, day, month and year.
    public string BackupPath(DateTime day)
    {
        return levelFolder + BackupPrefix + day.Day + DateSeparator + day.Month + DateSeparator + day.Year + LevelLoader.levelExtension;
    }

    // A name from outside (the state file, a user) stays a plain file name inside the level
    // folder: no folder part, no parent step, nothing the file system reads as a path.
    public static bool IsPlainFileName(string name)
    {
        if (string.IsNullOrEmpty(name) || name == "." || name == ".." || name.Length > 128)
            return false;
        if (name.IndexOf('/') >= 0 || name.IndexOf('\\') >= 0 || name.IndexOf('\0') >= 0)
            return false;
        return name.IndexOfAny(Path.GetInvalidFileNameChars()) < 0;
    }

    public void LoadLevel(string name)
    {
        loadedLevelName = name;
        SaveEditorState();
        LevelLoader.ReadLevel(WorkingLevelName, levelFolder, board, settings);
        levelPath = levelFolder + name + LevelLoader.levelExtension;
        CountBoardGoals();
        RefreshAfterEdit();
    }

    public void ReloadLevel() { LoadLevel(levelName); }

    // A save the user asked for: refused within half a second of the last one.
    public void SaveLevel(string path) { SaveLevel(path, false); }

    // With `throughLock` (Play, which reloads the file at once) the save is never refused: a
    // refusal would have Play load the older file and lose the last edits.
    public void SaveLevel(string path, bool throughLock)
    {
        SaveEditorState();
        if (!saveAllowed && !throughLock)
        {
            Debug.LogWarning(SaveRefusedWarning);
            return;
        }
        if (!testing)
        {
            savedNoticeVisible = true;
            Invoke("HideNotice", 0.75f);
        }
        WriteLevelFiles();
        saveAllowed = false;
        Invoke("AllowSave", 0.5f);
    }

    // A save the editor makes itself before it reloads the level (a rebuild, play, a test
    // series): never held back by the lock, which is there for the user's repeated saves.
    public void SaveLevelNow()
    {
        SaveEditorState();
        WriteLevelFiles();
    }

    void WriteLevelFiles()
    {
        Directory.CreateDirectory(Path.GetFullPath(levelFolder));
        LevelLoader.WriteBoard(levelFolder + SaveFileName, board, settings);
        LevelLoader.WriteBoard(BackupPath(DateTime.Now), board, settings);
    }

    public string StateText()
    {
        return WorkingLevelName + "\n" + runCount.ToString(CultureInfo.InvariantCulture) + "\n"
            + movesPerRun.ToString(CultureInfo.InvariantCulture) + "\n" + minPercent.ToString(CultureInfo.InvariantCulture) + "\n";
    }

    public void SaveEditorState()
    {
        try
        {
            Directory.CreateDirectory(Path.GetFullPath(levelFolder));
            GameFiles.WriteBytes(StateFilePath, Encoding.UTF8.GetBytes(StateText()));
        }
        catch (Exception e)
        {
            Debug.LogWarning("The editor state could not be written: " + e.Message);
        }
    }

    // The state file is read as text and never trusted: at most a few kilobytes, its name a
    // plain file name, its numbers held within the bounds the second settings page keeps.
    public const int MaxStateFileBytes = 4096;

    public void LoadEditorState()
    {
        if (playSession != null)
            playSession.settings = settings;
        string path = StateFilePath;
        if (!File.Exists(path))
        {
            Debug.LogWarning(NoStateWarning + deviceId);
            return;
        }
        string[] lines;
        try
        {
            if (new FileInfo(path).Length > MaxStateFileBytes)
            {
                Debug.LogWarning(BadStateWarning);
                return;
            }
            lines = File.ReadAllText(path, Encoding.UTF8).Replace("\r", "").Split('\n');
        }
        catch (Exception e)
        {
            Debug.LogWarning(BadStateWarning + ": " + e.Message);
            return;
        }
        string name = lines[0];
        if (name.Contains(defaultLevelName))
            name = defaultLevelName + deviceId;
        if (!IsPlainFileName(name))
            Debug.LogWarning(UnsafeNameWarning + name);
        else if (File.Exists(levelFolder + name + LevelLoader.levelExtension))
        {
            levelName = name;
            levelPath = levelFolder + name + LevelLoader.levelExtension;
            LoadLevel(levelName);
            if (board != null)
            {
                board.ResetReseedCounter();
                board.SetAutoPlayStepMode(true);
            }
        }
        else
            Debug.LogWarning(NoLevelWarning + name);
        int count, moves;
        if (lines.Length < 2 || !ReadNumber(lines[1], out count))
        {
            Debug.LogWarning(BadStateWarning);
            return;
        }
        runCount = Mathf.Clamp(count, 0, maxRunCount);
        if (lines.Length < 3 || !ReadNumber(lines[2], out moves))
        {
            Debug.LogWarning(BadStateWarning);
            return;
        }
        movesPerRun = Mathf.Clamp(moves, 0, maxMoveLimit);
        float p;
        if (lines.Length < 4 || !float.TryParse(lines[3], NumberStyles.Float, CultureInfo.InvariantCulture, out p) || float.IsNaN(p))
        {
            Debug.LogWarning(BadStateWarning);
            return;
        }
        minPercent = Mathf.Clamp(p, 0.0f, 100.0f);
    }

    static bool ReadNumber(string text, out int value)
    {
        long v;
        value = 0;
        if (!long.TryParse(text, NumberStyles.Integer, CultureInfo.InvariantCulture, out v))
            return false;
        value = v > int.MaxValue ? int.MaxValue : v < int.MinValue ? int.MinValue : (int)v;
        return true;
    }

    public bool IsNameAllowed(string name)
    {
        bool allowed = true;
        if (name.Contains(defaultLevelName))
        {
            Debug.LogWarning(ReservedNameWarning + defaultLevelName + ReservedNameWarningEnd);
            allowed = false;
        }
        if (name.Contains(stateFileName))
        {
            Debug.LogWarning(ReservedNameWarning + stateFileName + ReservedNameWarningEnd);
            allowed = false;
        }
        if (allowed && !IsPlainFileName(name))
        {
            Debug.LogWarning(UnsafeNameWarning + name);
            allowed = false;
        }
        return allowed;
    }

    public static string StripExtension(string text)
    {
        if (string.IsNullOrEmpty(text))
            return "";
        return text.Length >= 4 ? text.Substring(0, text.Length - 4) : "";
    }

    public void HideNotice()
    {
        hintVisible = false;
        savedNoticeVisible = false;
    }

    public void AllowSave() { saveAllowed = true; }
}
