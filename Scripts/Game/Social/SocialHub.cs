using System;
using System.Collections;
using System.Collections.Generic;
using System.IO;
using System.Text;
using System.Xml;
using QuarnEngine;

// The social network numbers; the game asks for network 1, and 5 means every network.
public enum SocialType
{
    Primary = 1,
    All = 5,
}

// The social hub: the singleton whose components are the social network managers. Every
// operation names a network and goes to its manager; without one it does nothing (and the
// queries answer none, false or empty). It also keeps the social cache: the friends' records
// and their pictures in a folder under the persistent data folder.
public class SocialHub : Singleton<SocialNetworkSecond>
{
    public const string CacheFolderName = "social";
    public const string UsersFileName = "users.xml";
    public const string FileAddressPrefix = "file://";
    public const string NotLoggedInError = "not logged in";
    public const string NoNetworkError = "no such social network: ";
    public const string EmptyUserIdNotice = "no user id on network ";
    public const string CachedPictureLabel = "cached picture ";
    public const string RunNotice = "run network ";
    public const string CacheSavedNotice = "social cache saved: ";
    public const string CacheReadNotice = "social cache read: ";
    public const string CacheUnreadableNotice = "social cache not read: ";
    public const string UsersRoot = "users";
    public const string UserElement = "user";
    public const string NetworkAttribute = "network";
    public const string KeyAttribute = "key";
    public const string NameAttribute = "name";

    public static new SocialHub Instance { get { return Singleton<SocialNetworkSecond>.Instance as SocialHub; } }

    public static string CacheFolder()
    {
        return Application.persistentDataPath + Path.DirectorySeparatorChar + CacheFolderName + Path.DirectorySeparatorChar;
    }

    public override void Awake()
    {
        base.Awake();
        if (components != null)
            foreach (SocialNetworkSecond network in components)
                network.hub = this;
    }

    public SocialNetworkSecond Network(SocialType type)
    {
        if (components != null)
            foreach (SocialNetworkSecond network in components)
                if (network != null && network.socialType == type)
                    return network;
        return null;
    }

    public void Run(SocialType type, Action<SocialType, bool> onStarted, Action<string> onFailed)
    {
        if (components == null)
            return;
        foreach (SocialNetworkSecond network in components)
            if (network != null)
            {
                network.hub = this;
                network.friends = new Dictionary<string, SocialUserRecord>();
            }
        ReadSocialCache();
        bool any = false;
        foreach (SocialNetworkSecond network in components.ToArray())
            if (network != null && (type == SocialType.All || network.socialType == type))
            {
                any = true;
                Log(RunNotice + network.socialType);
                network.StartNetwork(onStarted, onFailed);
            }
        if (!any && onFailed != null)
            onFailed(NoNetworkError + type);
    }

    public void ForNetwork01(SocialType type, Action<SocialType> onLoggedIn, Action<SocialType, string> onFailed)
    {
        SocialNetworkSecond n = Network(type);
        if (n != null)
            n.Login(onLoggedIn, onFailed);
        else if (onFailed != null)
            onFailed(type, NoNetworkError + type);
    }

    public void ForNetwork02(SocialType type)
    {
        SocialNetworkSecond n = Network(type);
        if (n != null)
            n.Logout();
    }

    public bool ForNetwork03(SocialType type)
    {
        SocialNetworkSecond n = Network(type);
        return n != null && n.IsLoggedIn();
    }

    public SocialUserRecord ForNetwork04(SocialType type)
    {
        SocialNetworkSecond n = Network(type);
        return n != null ? n.me : null;
    }

    // The player's own user id on the network: empty before a login.
    public string ForNetwork05(SocialType type)
    {
        SocialNetworkSecond n = Network(type);
        string id = n != null && n.me != null ? n.me.userId : "";
        if (string.IsNullOrEmpty(id))
        {
            Log(EmptyUserIdNotice + type);
            return "";
        }
        return id;
    }

    public void ForNetwork08(SocialType type, SocialShareContent content, Action onDone, Action<string> onFailed)
    {
        SocialNetworkSecond n = Network(type);
        if (n == null || !n.IsLoggedIn())
        {
            if (onFailed != null)
                onFailed(NotLoggedInError);
            return;
        }
        n.RequestDialog(content, delegate(bool cancelled, List<string> ids) { if (onDone != null) onDone(); }, onFailed);
    }

    public void ForNetwork09(SocialType type, SocialShareContent content, Action<bool, List<string>> onDone, Action<string> onFailed)
    {
        SocialNetworkSecond n = Network(type);
        if (n == null || !n.IsLoggedIn())
        {
            if (onFailed != null)
                onFailed(NotLoggedInError);
            return;
        }
        n.RequestDialog(content, onDone, onFailed);
    }

    public void ForNetwork10(SocialType type, Action<bool> onFriendsDone, Action<string> onFailed, Action onPicturesReady)
    {
        SocialNetworkSecond n = Network(type);
        if (n == null || !n.IsLoggedIn())
        {
            if (onFailed != null)
                onFailed(NotLoggedInError);
            return;
        }
        n.LoadFriends(onFriendsDone, onFailed, onPicturesReady);
    }

    public Dictionary<string, SocialUserRecord> ForNetwork11(SocialType type)
    {
        SocialNetworkSecond n = Network(type);
        return n != null ? n.friends : null;
    }

    public SocialUserRecord ForNetwork12(SocialType type, string userId)
    {
        Dictionary<string, SocialUserRecord> friends = ForNetwork11(type);
        SocialUserRecord r;
        if (friends == null || userId == null || !friends.TryGetValue(userId, out r))
            return null;
        return r;
    }

    public void StartPictureDownload(SocialUserRecord record, string address)
    {
        StartCoroutine(new PictureDownloadRoutine(record, address));
    }

    // ---- the social cache

    // Saves every network's friend records, and each picture as a PNG beside them. Each file
    // is written whole to a temporary file and renamed over the old one, so a failed write
    // keeps the earlier cache.
    public void SaveFriendsCache()
    {
        if (components == null)
            return;
        string folder = CacheFolder();
        try
        {
            Directory.CreateDirectory(folder);
            StringBuilder text = new StringBuilder();
            XmlWriterSettings settings = new XmlWriterSettings();
            settings.Indent = true;
            using (XmlWriter w = XmlWriter.Create(text, settings))
            {
                w.WriteStartDocument();
                w.WriteStartElement(UsersRoot);
                foreach (SocialNetworkSecond network in components)
                {
                    if (network == null || network.friends == null)
                        continue;
                    foreach (SocialUserRecord r in network.friends.Values)
                    {
                        if (r == null)
                            continue;
                        w.WriteStartElement(UserElement);
                        w.WriteAttributeString(NetworkAttribute, ((int)network.socialType).ToString(System.Globalization.CultureInfo.InvariantCulture));
                        w.WriteAttributeString(KeyAttribute, r.userId);
                        w.WriteAttributeString(NameAttribute, r.name);
                        w.WriteEndElement();
                        Texture2D picture = r.picture as Texture2D;
                        if (picture != null)
                        {
                            byte[] png = picture.EncodeToPNG();
                            if (png != null && png.Length > 0)
                                GameFiles.WriteBytes(folder + r.CachedPictureFileName(), png);
                        }
                    }
                }
                w.WriteEndElement();
                w.WriteEndDocument();
            }
            GameFiles.WriteBytes(folder + UsersFileName, Encoding.UTF8.GetBytes(text.ToString()));
            Log(CacheSavedNotice + folder);
        }
        catch (Exception e)
        {
            if (!(e is IOException || e is UnauthorizedAccessException || e is XmlException))
                throw;
            Log(CacheUnreadableNotice + e.Message);
        }
    }

    // Fills each network's friend map from the cache and starts loading their cached
    // pictures. A damaged file is taken not at all.
    public void ReadSocialCache()
    {
        string path = CacheFolder() + UsersFileName;
        if (!File.Exists(path))
            return;
        List<KeyValuePair<SocialNetworkSecond, SocialUserRecord>> read = new List<KeyValuePair<SocialNetworkSecond, SocialUserRecord>>();
        try
        {
            XmlDocument doc = new XmlDocument();
            doc.XmlResolver = null;
            doc.Load(path);
            foreach (XmlNode node in doc.SelectNodes("/" + UsersRoot + "/" + UserElement))
            {
                XmlAttribute net = node.Attributes[NetworkAttribute], key = node.Attributes[KeyAttribute], name = node.Attributes[NameAttribute];
                int type;
                if (net == null || key == null || key.Value.Length == 0 || !int.TryParse(net.Value, out type))
                    throw new XmlException("a user without network or key");
                SocialNetworkSecond network = Network((SocialType)type);
                if (network == null)
                    continue;
                foreach (KeyValuePair<SocialNetworkSecond, SocialUserRecord> p in read)
                    if (p.Key == network && p.Value.userId == key.Value)
                        throw new XmlException("user " + key.Value + " twice");
                read.Add(new KeyValuePair<SocialNetworkSecond, SocialUserRecord>(network,
                    new SocialUserRecord((SocialType)type, key.Value, name != null ? name.Value : "")));
            }
        }
        catch (Exception e)
        {
            if (!(e is IOException || e is UnauthorizedAccessException || e is XmlException || e is System.Xml.XPath.XPathException))
                throw;
            Log(CacheUnreadableNotice + e.Message);
            return;
        }
        foreach (KeyValuePair<SocialNetworkSecond, SocialUserRecord> p in read)
        {
            p.Key.friends[p.Value.userId] = p.Value;
            p.Value.LoadCachedPicture();
        }
        Log(CacheReadNotice + read.Count);
    }
}
