using System;
using System.Collections.Generic;
using System.Globalization;
using System.IO;
using System.Text;
using QuarnEngine;

// The best stars and score of every level, mirrored in a small file of fixed-size
// little-endian records in the data folder (int32 version 1, uint16 N, then N entries of one
// stars byte and an int32 score), written whole on every change; their text for the game
// server; and the level packs the server sends, stored where the level loader looks for them.
public static partial class GameState
{
    public const string resultsFileName = "levelresults.dat";
    public const int resultsVersion = 1;
    public const int resultsHeaderSize = 6;
    public const int resultsEntrySize = 5;

    public const char resultsTextOpen = '[';
    public const char resultsTextClose = ']';
    public const char resultsItemOpen = '{';
    public const char resultsItemClose = '}';
    public const string resultsIndexName = "level";
    public const string resultsScoreName = "score";
    public const string resultsStarsName = "stars";
    // Every item of a results text holds this.
    public const string resultsItemMarker = "level:";

    public const int maxPackNameLength = 64;

    public static string ResultsFilePath()
    {
        return LevelLoader.GetDataPath() + resultsFileName;
    }

    static bool ResultsFileExists() { return File.Exists(ResultsFilePath()); }

    public static int GetLevelStars(int index)
    {
        return index >= 0 && index < levelStars.Length ? levelStars[index] : 0;
    }

    public static int GetLevelScore(int index)
    {
        return index >= 0 && index < levelScores.Length ? levelScores[index] : 0;
    }

    // Negative indexes and those at or above the table size are ignored.
    public static void SetLevelResult(int index, int stars, int score, bool fillOnly)
    {
        if (index < 0 || index >= levelStars.Length)
            return;
        if (!fillOnly)
        {
            levelStars[index] = stars;
            levelScores[index] = score;
        }
        else
        {
            if (levelStars[index] <= 0)
                levelStars[index] = stars;
            if (levelScores[index] <= 0)
                levelScores[index] = score;
        }
        WriteLevelTableEntry(index, levelStars[index], levelScores[index]);
    }

    // The whole file's bytes from the tables.
    static byte[] ResultsImageFromTables()
    {
        int n = levelStars.Length;
        byte[] image = new byte[resultsHeaderSize + resultsEntrySize * n];
        PutInt32(image, 0, resultsVersion);
        PutUInt16(image, 4, n);
        for (int i = 0; i < n; i++)
        {
            image[resultsHeaderSize + resultsEntrySize * i] = (byte)levelStars[i];
            PutInt32(image, resultsHeaderSize + resultsEntrySize * i + 1, levelScores[i]);
        }
        return image;
    }

    static void PutInt32(byte[] b, int at, int v)
    {
        b[at] = (byte)v;
        b[at + 1] = (byte)(v >> 8);
        b[at + 2] = (byte)(v >> 16);
        b[at + 3] = (byte)(v >> 24);
    }

    static void PutUInt16(byte[] b, int at, int v)
    {
        b[at] = (byte)v;
        b[at + 1] = (byte)(v >> 8);
    }

    static int GetInt32(byte[] b, int at) { return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | b[at + 3] << 24; }

    static int GetUInt16(byte[] b, int at) { return b[at] | b[at + 1] << 8; }

    public static void SaveLevelTable()
    {
        WriteResultsImage(ResultsImageFromTables());
    }

    static void WriteResultsImage(byte[] image)
    {
        if (batchDepth > 0)
        {
            batchImage = image;
            return;
        }
        try
        {
            GameFiles.WriteBytes(ResultsFilePath(), image);
        }
        catch (Exception e)
        {
            Debug.LogWarning("The level results could not be written: " + e.Message);
        }
    }

    // Reads the whole file into the tables, or nothing: a file of another version is ignored
    // with a warning; one whose count exceeds the tables or that ends early is refused with an
    // exception and the tables keep their values. Each entry is checked: stars 0 to 3 and a
    // score not below 0. A damaged entry is dropped (its level reads as not played), one
    // warning names the levels dropped, and the file is written again without them, so the
    // warning comes once.
    public static void LoadLevelTable()
    {
        byte[] file = File.ReadAllBytes(ResultsFilePath());
        if (file.Length < 4)
            throw new EndOfStreamException("level results file " + resultsFileName + " ends inside its version");
        int version = GetInt32(file, 0);
        if (version != resultsVersion)
        {
            Debug.LogWarning("The level results file " + resultsFileName + " has version " + version + ", not " + resultsVersion
                + ": its results are not read");
            return;
        }
        if (file.Length < resultsHeaderSize)
            throw new EndOfStreamException("level results file " + resultsFileName + " ends inside its count");
        int n = GetUInt16(file, 4);
        if (n > levelStars.Length)
            throw new InvalidDataException("level results file " + resultsFileName + " holds " + n + " entries, more than the " + levelStars.Length + " levels");
        if (file.Length < resultsHeaderSize + resultsEntrySize * n)
            throw new EndOfStreamException("level results file " + resultsFileName + " ends before its " + n + " entries");
        StringBuilder dropped = null;
        int droppedCount = 0;
        for (int i = 0; i < n; i++)
        {
            int stars = file[resultsHeaderSize + resultsEntrySize * i];
            int score = GetInt32(file, resultsHeaderSize + resultsEntrySize * i + 1);
            if (stars > maxLevelStars || score < 0)
            {
                if (dropped == null)
                    dropped = new StringBuilder();
                if (droppedCount < maxDroppedNamed)
                    dropped.Append(droppedCount > 0 ? ", " : "").Append(i + 1).Append(" (stars ").Append(stars).Append(", score ").Append(score).Append(")");
                droppedCount++;
                stars = 0;
                score = 0;
            }
            levelStars[i] = stars;
            levelScores[i] = score;
        }
        if (dropped == null)
            return;
        if (droppedCount > maxDroppedNamed)
            dropped.Append(" and ").Append(droppedCount - maxDroppedNamed).Append(" more");
        Debug.LogWarning("The level results file " + resultsFileName + " held " + droppedCount + " damaged "
            + (droppedCount == 1 ? "entry" : "entries") + ", dropped: level " + dropped);
        SaveLevelTable();
    }

    public const int maxLevelStars = 3;
    const int maxDroppedNamed = 8;

    // The entry count of the stored file, or -1 when it is missing, unreadable or of another version.
    public static int ReadLevelTableHeader()
    {
        string unreadable;
        byte[] image = CurrentResultsImage(out unreadable);
        return image != null ? GetUInt16(image, 4) : -1;
    }

    // The file's bytes up to its last entry, or null when there is no usable file; `unreadable`
    // says why when the file is there but could not be read.
    static byte[] CurrentResultsImage(out string unreadable)
    {
        unreadable = null;
        if (batchDepth > 0 && batchImage != null)
            return batchImage;
        byte[] file;
        try
        {
            if (!ResultsFileExists())
                return null;
            file = File.ReadAllBytes(ResultsFilePath());
        }
        catch (Exception e)
        {
            unreadable = e.Message;
            return null;
        }
        if (file.Length < resultsHeaderSize || GetInt32(file, 0) != resultsVersion)
            return null;
        int n = GetUInt16(file, 4);
        byte[] image = new byte[resultsHeaderSize + resultsEntrySize * n];
        Array.Copy(file, image, Math.Min(file.Length, image.Length));
        return image;
    }

    // A file that is there but cannot be read is left as it is: the tables of a start that could
    // not read it hold none of its results, and a file written from them would lose them all.
    // The result stays in the tables for this run.
    public static void WriteLevelTableEntry(int index, int stars, int score)
    {
        string unreadable;
        byte[] image = CurrentResultsImage(out unreadable);
        if (unreadable != null)
        {
            Debug.LogWarning("The level results file " + ResultsFilePath() + " cannot be read (" + unreadable + "): the result of level "
                + (index + 1) + " is not written into it");
            return;
        }
        if (image == null)
        {
            // No file of this version: the whole file again from the tables.
            WriteResultsImage(ResultsImageFromTables());
            return;
        }
        int n = GetUInt16(image, 4);
        if (index >= n)
        {
            byte[] grown = new byte[resultsHeaderSize + resultsEntrySize * (index + 1)];
            Array.Copy(image, grown, image.Length);
            image = grown;
            PutUInt16(image, 4, index + 1);
        }
        image[resultsHeaderSize + resultsEntrySize * index] = (byte)stars;
        PutInt32(image, resultsHeaderSize + resultsEntrySize * index + 1, score);
        WriteResultsImage(image);
    }

    // Between these two, results changes collect in memory and the file is written once.
    static int batchDepth;
    static byte[] batchImage;

    static int BeginResultsBatch()
    {
        if (batchDepth == 0)
            batchImage = null;
        return batchDepth++;
    }

    static void EndResultsBatch(int token)
    {
        batchDepth = token;
        if (batchDepth == 0 && batchImage != null)
        {
            byte[] image = batchImage;
            batchImage = null;
            WriteResultsImage(image);
        }
    }

    public static string BuildLevelResultsText()
    {
        StringBuilder text = new StringBuilder();
        text.Append(resultsTextOpen);
        if (level > 1)
        {
            int n = level;
            if (GetLevelScore(level - 1) == 0)
                n = level - 1;
            for (int i = 0; i < n; i++)
            {
                if (i > 0)
                    text.Append(';');
                text.Append(resultsItemOpen)
                    .Append(resultsIndexName).Append(':').Append(i.ToString(CultureInfo.InvariantCulture)).Append(',')
                    .Append(resultsScoreName).Append(':').Append(GetLevelScore(i).ToString(CultureInfo.InvariantCulture)).Append(',')
                    .Append(resultsStarsName).Append(':').Append(GetLevelStars(i).ToString(CultureInfo.InvariantCulture))
                    .Append(resultsItemClose);
            }
        }
        text.Append(resultsTextClose);
        return text.ToString();
    }

    // Parses one item of a results text; the last item also carries the text's closing character.
    public static void ParseLevelResultItem(string item, int last, int position, out int index, out int score, out int stars)
    {
        string rest = item.Substring(1);
        rest = rest.Substring(0, rest.Length - (position == last ? 2 : 1));
        string[] parts = rest.Split(',');
        if (parts.Length < 3)
            throw new FormatException("results item \"" + item + "\" has fewer than three values");
        index = ParseDecimal(AfterColon(parts[0]));
        score = ParseDecimal(AfterColon(parts[1]));
        stars = ParseDecimal(AfterColon(parts[2]));
    }

    static string AfterColon(string part)
    {
        int colon = part.IndexOf(':');
        if (colon < 0)
            throw new FormatException("results value \"" + part + "\" has no name");
        return part.Substring(colon + 1);
    }

    // ---- level packs

    public static string LevelPackRoot()
    {
        return Application.persistentDataPath + Path.DirectorySeparatorChar + LevelLoader.downloadFolderName + Path.DirectorySeparatorChar;
    }

    // A name the server sends becomes one folder or file name: never a path.
    public static bool IsSafeStoredName(string name)
    {
        if (string.IsNullOrEmpty(name) || name == "." || name == ".." || name.Length > maxPackNameLength)
            return false;
        if (name.IndexOf('/') >= 0 || name.IndexOf('\\') >= 0 || name.IndexOf(Path.DirectorySeparatorChar) >= 0 || name.IndexOf('\0') >= 0)
            return false;
        return true;
    }

    public const string packStagingPrefix = ".incoming-";

    // Stores a downloaded level pack: written whole into a staging folder, which replaces the
    // earlier packs only once every file is in it. A pack or file name that is not a plain name
    // refuses the whole pack, and so does a pack name that is a staging folder's: such a folder
    // would be taken for one and left behind by every later store. Every other folder goes,
    // staging folders that a store cut short left behind included.
    public static void StoreLevelPack(string name, Dictionary<string, byte[]> files)
    {
        if (!IsSafeStoredName(name) || name.StartsWith(packStagingPrefix, StringComparison.Ordinal))
        {
            Debug.LogWarning("Level pack refused: its name is not a plain folder name");
            return;
        }
        if (files != null)
            foreach (KeyValuePair<string, byte[]> f in files)
                if (!IsSafeStoredName(f.Key) || f.Value == null)
                {
                    Debug.LogWarning("Level pack " + name + " refused: a file name is not a plain file name");
                    return;
                }
        string root = LevelPackRoot();
        string staging = root + packStagingPrefix + name;
        try
        {
            levelPackId = name;
            StoreString(Keys.levelPackId, name);
            if (!Directory.Exists(root))
                Directory.CreateDirectory(root);
            if (Directory.Exists(staging))
                Directory.Delete(staging, true);
            Directory.CreateDirectory(staging);
            if (files != null)
                foreach (KeyValuePair<string, byte[]> f in files)
                    File.WriteAllBytes(staging + Path.DirectorySeparatorChar + f.Key, f.Value);
            foreach (string folder in Directory.GetDirectories(root))
                if (Path.GetFileName(folder) != packStagingPrefix + name)
                    Directory.Delete(folder, true);
            Directory.Move(staging, root + name);
        }
        catch (Exception e)
        {
            Debug.LogWarning("Level pack " + name + " could not be stored: " + e.Message);
            try
            {
                if (Directory.Exists(staging))
                    Directory.Delete(staging, true);
            }
            catch (Exception)
            {
            }
        }
    }
}
