using System;
using System.Collections.Generic;
using System.Globalization;
using System.IO;
using System.Text;
using System.Xml;
using QuarnEngine;

// The friends' results per level: the queries of the map and the result screen, the
// result-screen ranking, and the cache file that keeps them between runs.
public partial class GameAppController
{
    public const string NoEntryId = "-";
    public const string PlayerIdMarker = "*me*";
    public const string PlayerOwnName = "You";
    public const string DemoId = "demo";
    public const string DemoLabelA = "Anna";
    public const string DemoLabelB = "Friend";
    public const int MaxLabelLength = 8;
    public const string NoScoreYetNotice = "No score yet on the level: the player ranks last";
    public const string PicturesRankingLabel = "Ranking with pictures: level ";
    public const string CacheRootName = "friends";
    public const string CacheEntryName = "entry";
    public const string KeyAttributeName = "key";
    public const string ValueAttributeName = "value";
    public const string CacheEntriesPath = "/friends/entry";
    public const string CacheSaveLabel = "Friends' results cache: ";
    public const string CacheEmptyNotice = "No friends: the friends' results cache is kept as it is";
    public const string CacheSavedNotice = "Friends' results cache saved";
    public const string CacheReadLabel = "Friends' results cache read: ";
    public const string CacheRefusedLabel = "Friends' results cache not taken: ";
    public const string CacheEntrySkippedLabel = "Friends' results cache: results not whole, skipped: ";
    static readonly int[] DemoScores = { 7000, 1000, 600, 250, 100, 2000, 40, 30, 20, 10, 0 };

    List<SocialRecordB> ResultsAt(int level)
    {
        return friendResults != null && level >= 0 && level < friendResults.Length ? friendResults[level] : null;
    }

    public bool HasFriendResultsAtLevel(int level)
    {
        List<SocialRecordB> list = ResultsAt(level);
        return list != null && list.Count > 0;
    }

    public List<SocialRecordB> GetFriendResultsAtLevel(int level) { return ResultsAt(level); }

    public bool AnyFriendCurrentAtLevel(int level)
    {
        List<SocialRecordB> list = ResultsAt(level);
        if (list != null)
            foreach (SocialRecordB r in list)
                if (r.isCurrent)
                    return true;
        return false;
    }

    public void GetFriendPictureAtLevel(int level, ref Texture picture)
    {
        SocialHub hub = SocialHub.Instance;
        List<SocialRecordB> list = ResultsAt(level);
        if (hub == null || list == null || list.Count == 0)
            return;
        Dictionary<string, SocialUserRecord> friends = hub.ForNetwork11(SocialType.Primary);
        foreach (SocialRecordB r in list)
            if (r.isCurrent)
            {
                SocialUserRecord f;
                picture = friends != null && friends.TryGetValue(r.userId, out f) && f != null && f.picture != null ? f.picture : defaultPicture;
            }
    }

    public string GetFriendsAtLevel(int level)
    {
        List<SocialRecordB> list = ResultsAt(level);
        if (SocialHub.Instance == null || list == null)
            return "";
        foreach (SocialRecordB r in list)
            if (r.isCurrent)
                return r.userId;
        return "";
    }

    public string[] GetFriendIdsAtLevel(int level)
    {
        List<SocialRecordB> list = ResultsAt(level);
        if (SocialHub.Instance == null || list == null || list.Count == 0)
            return null;
        List<string> ids = new List<string>();
        foreach (SocialRecordB r in list)
            if (r.isCurrent)
                ids.Add(r.userId);
        return ids.Count == 0 ? null : ids.ToArray();
    }

    // The result screen's three lines: the player's result merged into the friends' results,
    // highest first, and a window of three of them.
    public void BuildFriendScores(int level, int page, out string id0, out string id1, out string id2,
                                  ref int[] ranks, ref int[] scores, ref string[] labels, out int total)
    {
        id0 = id1 = id2 = NoEntryId;
        total = 0;
        if (SocialHub.Instance == null)
            return;
        int s = GameState.GetLevelScore(PlaySession.currentLevel - 1);
        if (ranks == null) ranks = new int[3];
        if (scores == null) scores = new int[3];
        if (labels == null) labels = new string[3];
        for (int i = 0; i < 3 && i < ranks.Length && i < scores.Length && i < labels.Length; i++)
        {
            ranks[i] = -1;
            scores[i] = -1;
            labels[i] = "";
        }
        List<int> entryScores = new List<int>();
        entryScores.Add(s);
        List<SocialRecordB> list = ResultsAt(level);
        if (list != null)
            foreach (SocialRecordB r in list)
                entryScores.Add(r.score);
        if (GameState.friendsFlag)
            entryScores.AddRange(DemoScores);
        entryScores.Sort();
        entryScores.Reverse();
        int n = entryScores.Count;
        string[] entryLabels = new string[n];
        string[] entryIds = new string[n];
        for (int i = 0; i < n; i++)
        {
            entryLabels[i] = "";
            entryIds[i] = "";
        }
        int reached = GameState.level;
        bool atGate = level + 1 == reached && (reached == GameState.unlockedLevel || reached == GameState.levelCount) && GameState.gateStage > -1;
        int m;
        if (level + 1 < reached || atGate || s > 0)
            m = entryScores.IndexOf(s);
        else
        {
            Debug.Log(NoScoreYetNotice);
            m = n - 1;
        }
        entryLabels[m] = TextTable.Get(TextKeys.PlayerOwnName);
        entryIds[m] = PlayerIdMarker;
        if (list != null)
            foreach (SocialRecordB r in list)
                for (int i = 0; i < n; i++)
                    if (entryLabels[i].Length == 0 && entryIds[i].Length == 0 && entryScores[i] == r.score)
                    {
                        entryLabels[i] = r.name ?? "";
                        entryIds[i] = r.userId ?? "";
                        break;
                    }
        if (GameState.friendsFlag)
        {
            bool first = true;
            for (int i = 0; i < n; i++)
                if (entryIds[i].Length == 0)
                {
                    entryIds[i] = DemoId;
                    entryLabels[i] = first ? DemoLabelA : DemoLabelB;
                    first = false;
                }
        }
        for (int i = 0; i < n; i++)
            if (entryLabels[i].Length > MaxLabelLength)
                entryLabels[i] = entryLabels[i].Substring(0, MaxLabelLength);
        total = n;
        int start;
        if (page == 0)
            start = 0;
        else if (m >= 5)
            start = m == n - 1 ? m - 2 : m - 1;
        else
            start = 3;
        for (int slot = 0; slot < 3; slot++)
        {
            int e = start + slot;
            if (e >= n || slot >= ranks.Length || slot >= scores.Length || slot >= labels.Length)
                continue;
            scores[slot] = entryScores[e];
            labels[slot] = entryLabels[e];
            ranks[slot] = e + 1;
            if (slot == 0) id0 = entryIds[e];
            else if (slot == 1) id1 = entryIds[e];
            else id2 = entryIds[e];
        }
    }

    // The test panel's older ranking, with pictures; it takes the level's list as sorted.
    public void BuildFriendScoresWithPictures(int level, int page, out Texture picture0, out Texture picture1, out Texture picture2,
                                              ref int[] ranks, ref int[] scores, ref string[] labels)
    {
        picture0 = picture1 = picture2 = null;
        List<SocialRecordB> list = ResultsAt(level);
        Debug.Log(PicturesRankingLabel + level + " page " + page + " records " + (list != null ? list.Count : 0));
        SocialHub hub = SocialHub.Instance;
        if (hub == null)
            return;
        int s = GameState.GetLevelScore(PlaySession.currentLevel - 1);
        if (ranks == null) ranks = new int[3];
        if (scores == null) scores = new int[3];
        if (labels == null) labels = new string[3];
        for (int i = 0; i < 3; i++)
        {
            ranks[i] = -1;
            scores[i] = -1;
            labels[i] = "";
        }
        int count = list != null ? list.Count : 0;
        int pos = 0;
        while (pos < count && list[pos].score > s)
            pos++;
        int start = 0;
        if (page == 1)
        {
            if (pos < 6 && count >= 3)
                start = 3;
            else
                start = pos == count ? pos - 2 : pos - 1;
            if (start < 0)
                start = 0;
        }
        Dictionary<string, SocialUserRecord> friends = hub.ForNetwork11(SocialType.Primary);
        for (int r = start; r < start + 3; r++)
        {
            int slot = r - start;
            Texture picture = null;
            if (r == pos)
            {
                SocialUserRecord me = hub.ForNetwork04(SocialType.Primary);
                picture = me != null && me.picture != null ? me.picture : defaultPicture;
                ranks[slot] = r + 1;
                scores[slot] = s;
                labels[slot] = PlayerOwnName;
            }
            else
            {
                int index = r > pos ? r - 1 : r;
                if (index < 0 || index >= count)
                    continue;
                SocialRecordB rec = list[index];
                SocialUserRecord f;
                picture = friends != null && friends.TryGetValue(rec.userId, out f) && f != null && f.picture != null ? f.picture : defaultPicture;
                ranks[slot] = r + 1;
                scores[slot] = rec.score;
                labels[slot] = rec.name;
            }
            if (slot == 0) picture0 = picture;
            else if (slot == 1) picture1 = picture;
            else picture2 = picture;
        }
    }

    // ---- the cache file

    public string FriendResultsCachePath() { return SocialHub.CacheFolder() + friendsCacheName; }

    // Writes every friend's results text; an empty friend list keeps the file as it is. The
    // file is written whole and renamed over the old one, so a failed write keeps the old one.
    public void SaveFriendResultsCache()
    {
        SocialHub hub = SocialHub.Instance;
        if (string.IsNullOrEmpty(friendsCacheName) || hub == null)
            return;
        Directory.CreateDirectory(SocialHub.CacheFolder());
        string path = FriendResultsCachePath();
        Debug.Log(CacheSaveLabel + path);
        Dictionary<string, SocialUserRecord> friends = hub.ForNetwork11(SocialType.Primary);
        if (friends == null || friends.Count == 0)
        {
            Debug.Log(CacheEmptyNotice);
            return;
        }
        Dictionary<string, StringBuilder> texts = new Dictionary<string, StringBuilder>();
        List<string> order = new List<string>();
        if (friendResults != null)
            for (int i = 0; i < friendResults.Length; i++)
            {
                if (friendResults[i] == null)
                    continue;
                foreach (SocialRecordB r in friendResults[i])
                {
                    StringBuilder t;
                    if (!texts.TryGetValue(r.userId, out t))
                    {
                        texts[r.userId] = t = new StringBuilder();
                        order.Add(r.userId);
                        t.Append(GameState.resultsTextOpen);
                    }
                    else
                        t.Append(';');
                    t.Append(GameState.resultsItemOpen)
                     .Append(GameState.resultsIndexName).Append(':').Append(i.ToString(CultureInfo.InvariantCulture)).Append(',')
                     .Append(GameState.resultsScoreName).Append(':').Append(r.score.ToString(CultureInfo.InvariantCulture)).Append(',')
                     .Append(GameState.resultsStarsName).Append(':').Append(r.stars.ToString(CultureInfo.InvariantCulture))
                     .Append(GameState.resultsItemClose);
                }
            }
        foreach (string id in friends.Keys)
        {
            StringBuilder t;
            if (texts.TryGetValue(id, out t))
                t.Append(GameState.resultsTextClose);
        }
        GameFiles.Write(path, delegate(Stream stream)
        {
            XmlWriterSettings settings = new XmlWriterSettings();
            settings.Indent = true;
            settings.NewLineOnAttributes = true;
            settings.CloseOutput = false;
            using (XmlWriter w = XmlWriter.Create(stream, settings))
            {
                w.WriteStartDocument();
                w.WriteStartElement(CacheRootName);
                foreach (string id in order)
                {
                    w.WriteStartElement(CacheEntryName);
                    w.WriteAttributeString(KeyAttributeName, id);
                    w.WriteAttributeString(ValueAttributeName, texts[id].ToString());
                    w.WriteEndElement();
                }
                w.WriteEndElement();
                w.WriteEndDocument();
                w.Flush();
            }
        });
        Debug.Log(CacheSavedNotice);
    }

    // Reads the cache and hands it to the same code that takes the server's answer.
    // Unreadable XML or a user id twice hands nothing over. An entry whose results text is not
    // whole (every item readable, opened and closed) is skipped and named in the log, the
    // others are taken: the save leaves the text of a friend who has left the friend list
    // unclosed, and that friend's entry alone must not cost the others theirs.
    public bool LoadFriendResultsCache()
    {
        if (string.IsNullOrEmpty(friendsCacheName) || !Directory.Exists(SocialHub.CacheFolder()))
            return false;
        string path = FriendResultsCachePath();
        if (!File.Exists(path))
            return false;
        Debug.Log(CacheReadLabel + path);
        Dictionary<string, string> map = ReadFriendResultsCache(path);
        if (map == null || map.Count == 0)
            return false;
        OnFriendsProgress(map);
        return true;
    }

    public static Dictionary<string, string> ReadFriendResultsCache(string path)
    {
        Dictionary<string, string> map = new Dictionary<string, string>();
        try
        {
            XmlReaderSettings settings = new XmlReaderSettings();
            settings.ProhibitDtd = true;
            settings.XmlResolver = null;
            using (XmlReader reader = XmlReader.Create(path, settings))
            {
                XmlDocument doc = new XmlDocument();
                doc.XmlResolver = null;
                doc.Load(reader);
                HashSet<string> keys = new HashSet<string>();
                foreach (XmlNode node in doc.SelectNodes(CacheEntriesPath))
                {
                    XmlAttribute k = node.Attributes[KeyAttributeName], v = node.Attributes[ValueAttributeName];
                    string key = k != null ? k.Value.Trim() : "", value = v != null ? v.Value.Trim() : "";
                    if (key.Length == 0 || value.Length == 0)
                        continue;
                    if (!keys.Add(key))
                        throw new XmlException("the user id " + key + " occurs twice");
                    if (!IsWholeResultsText(value))
                    {
                        Debug.Log(CacheEntrySkippedLabel + key);
                        continue;
                    }
                    map.Add(key, value);
                }
            }
        }
        catch (Exception e)
        {
            if (!(e is IOException || e is UnauthorizedAccessException || e is XmlException || e is ArgumentException ||
                  e is System.Xml.XPath.XPathException || e is InvalidOperationException))
                throw;
            Debug.Log(CacheRefusedLabel + e.Message);
            return null;
        }
        return map;
    }

    // A results text as the cache writes it: opened, closed, and every item readable.
    public static bool IsWholeResultsText(string text)
    {
        if (text.Length < 2 || text[0] != GameState.resultsTextOpen || text[text.Length - 1] != GameState.resultsTextClose)
            return false;
        string[] parts = text.Split(';');
        for (int j = 0; j < parts.Length; j++)
        {
            string part = j == 0 ? parts[j].Substring(1) : parts[j];
            if (j == parts.Length - 1)
                part = part.Substring(0, part.Length - 1);
            if (part.Length < 2 || part[0] != GameState.resultsItemOpen || part[part.Length - 1] != GameState.resultsItemClose ||
                part.IndexOf(GameState.resultsItemMarker, StringComparison.Ordinal) < 0)
                return false;
            try
            {
                int index, score, stars;
                GameState.ParseLevelResultItem(parts[j], parts.Length - 1, j, out index, out score, out stars);
                if (index < 0 || index >= GameState.levelCount)
                    return false;
            }
            catch (Exception e)
            {
                if (!(e is FormatException || e is OverflowException || e is ArgumentException))
                    throw;
                return false;
            }
        }
        return true;
    }
}
