using System;
using System.Globalization;
using System.IO;
using System.Text;
using QuarnEngine;

// A friend or the player on a social network: id, display name and picture. `fetchPicture`
// asks the network's picture pass to download the picture.
public class SocialUserRecord
{
    public string userId = "";
    public string name = "";
    public Texture picture;
    public bool fetchPicture;
    public SocialType network = SocialType.Primary;

    public SocialUserRecord() {}

    public SocialUserRecord(SocialType network, string userId, string name)
    {
        this.network = network;
        this.userId = userId ?? "";
        this.name = name ?? "";
    }

    // The cached picture's file name: the network number and the id. Ids are the network's;
    // only ids of plain file-name characters are used as they are, any other id (a path, a
    // dot name, an empty or long id) is replaced by its digest, so no id names a path.
    public string CachedPictureFileName()
    {
        string id = userId ?? "";
        bool plain = id.Length > 0 && id.Length <= 64 && id != "." && id != "..";
        for (int i = 0; plain && i < id.Length; i++)
        {
            char c = id[i];
            plain = c >= 'a' && c <= 'z' || c >= 'A' && c <= 'Z' || c >= '0' && c <= '9' || c == '.' || c == '_' || c == '-';
        }
        string stem = plain ? id : "h" + ServerChecksum.Md5Hex(id);
        return ((int)network).ToString(CultureInfo.InvariantCulture) + "_" + stem + ".png";
    }

    // Starts loading the picture from the local picture cache when the cache has it.
    public void LoadCachedPicture()
    {
        string folder = SocialHub.CacheFolder();
        string path = folder + CachedPictureFileName();
        if (!Directory.Exists(folder) || !File.Exists(path))
            return;
        SocialHub hub = SocialHub.Instance;
        if (hub == null)
            return;
        string address = SocialHub.FileAddressPrefix + path;
        hub.Log(SocialHub.CachedPictureLabel + address);
        hub.StartPictureDownload(this, address);
    }

    public override string ToString()
    {
        return new StringBuilder().Append(network).Append(' ').Append(userId).Append(" \"").Append(name).Append('"')
                                  .Append(picture != null ? " with picture" : "").ToString();
    }
}

// The six texts of a request shown by the network's request dialog: link, two texts, the
// message, two texts.
[Serializable]
public class SocialShareContent
{
    public string link = "", title = "", caption = "", message = "", picture = "", data = "";

    public SocialShareContent() {}

    public SocialShareContent(string link, string title, string caption, string message, string picture, string data)
    {
        this.link = link ?? "";
        this.title = title ?? "";
        this.caption = caption ?? "";
        this.message = message ?? "";
        this.picture = picture ?? "";
        this.data = data ?? "";
    }
}

// Three integers made with every friend result; nothing fills them.
[Serializable]
public class SocialRecordA
{
    public int a, b, c;
}

// One friend's result on one level.
[Serializable]
public class SocialRecordB
{
    public string name = "";
    public string userId = "";
    public Texture picture;
    public SocialRecordA details = new SocialRecordA();
    public bool isCurrent;
    public int levelIndex = -1;
    public int stars = -1;
    public int score = -1;
}
