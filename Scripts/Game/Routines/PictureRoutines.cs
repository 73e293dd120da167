using System;
using System.Collections;
using System.Collections.Generic;
using QuarnEngine;
using SocialSdkLayer;

// The base of the small coroutine objects of the social side: each runs its steps once (an
// iterator underneath); reset is not supported and dispose ends it.
public abstract class RoutineObject : IEnumerator, IDisposable
{
    IEnumerator steps;
    bool finished;

    protected abstract IEnumerator Steps();

    public object Current { get { return steps != null && !finished ? steps.Current : null; } }

    public bool Finished { get { return finished; } }

    public bool MoveNext()
    {
        if (finished)
            return false;
        if (steps == null)
            steps = Steps();
        if (steps.MoveNext())
            return true;
        Dispose();
        return false;
    }

    public void Reset() { throw new NotSupportedException("a routine runs once"); }

    public void Dispose()
    {
        finished = true;
        IDisposable d = steps as IDisposable;
        if (d != null)
            d.Dispose();
    }
}

// The picture pass of network 1: downloads, one at a time, the picture of every friend that
// asks for one, then saves the social cache and announces the end. The pass walks a copy of
// the friend map's entries taken at its start, so a friend list refreshed meanwhile cannot end
// it. The address carries the access token; logs show it masked.
public class FriendPicturesRoutine : RoutineObject
{
    public const string EntryLabel = "picture entry ";
    public const string MissingRecordNote = "no record";
    public const string HasPictureNote = "already has a picture, fetched again";
    public const string SkipLabel = "no picture asked for ";
    public const string AddressLabel = "picture address ";
    public const string ResumeLabel = "picture arrived";
    public const string ErrorLabel = "picture error ";
    public const string NameLabel = "picture ";
    public const string FormatLabel = " format ";
    public const string WidthLabel = " width ";
    public const string HeightLabel = " height ";
    public const string NoTextureNote = "no picture received";
    public const string DoneLabel = "picture done";
    public const string EndLabel = "picture pass ended";
    public const string FinalLabel = "picture pass announced";
    public const string AddressRefused = "the picture address is not https or loopback";

    readonly SocialNetworkSecond owner;
    public WWW www;
    public string address;
    public string lastError;

    public FriendPicturesRoutine(SocialNetworkSecond owner) { this.owner = owner; }

    // The address of a friend's picture; empty when the settings name no usable service.
    public static string PictureAddress(string userId, string token)
    {
        ProgramSettings s = ProgramSettings.Current;
        if (string.IsNullOrEmpty(s.picturePrefix))
            return "";
        return s.picturePrefix + EscapePart(userId ?? "") + s.pictureSuffix + ProgramSettings.PictureTokenParameter + EscapePart(token ?? "");
    }

    // A text as one part of an address: unreserved characters stay, every other UTF-8 byte
    // becomes %XX, so an id can add no path, query or host.
    public static string EscapePart(string text)
    {
        System.Text.StringBuilder b = new System.Text.StringBuilder();
        foreach (byte c in System.Text.Encoding.UTF8.GetBytes(text))
        {
            if (c >= 'a' && c <= 'z' || c >= 'A' && c <= 'Z' || c >= '0' && c <= '9' || c == '-' || c == '.' || c == '_' || c == '~')
                b.Append((char)c);
            else
                b.Append('%').Append(c.ToString("X2"));
        }
        return b.ToString();
    }

    public static string MaskedAddress(string address, string token)
    {
        string escaped = EscapePart(token ?? "");
        return string.IsNullOrEmpty(escaped) ? address : address.Replace(escaped, SocialSdkSettings.Masked(token));
    }

    // Gives a record the pixels of a picture just received. The transfer makes a new texture
    // on each ask and the caller holds the only reference to it, so it goes once its pixels are
    // copied. A picture already there takes the new pixels in place: the atlas, the results
    // lists and the panels that show it keep a live texture, and no earlier one is left behind.
    // An empty transfer leaves the record as it was.
    public static void TakePicture(SocialUserRecord record, Texture2D received)
    {
        try
        {
            if (received == null || received.width <= 0)
                return;
            Texture2D picture = record.picture as Texture2D;
            if (picture == null)
                picture = new Texture2D(received.width, received.height);
            picture.LoadImage(received.EncodeToPNG());
            picture.wrapMode = TextureWrapMode.Clamp;
            record.picture = picture;
        }
        finally
        {
            if (received != null)
                QuarnEngine.Object.Destroy(received);
        }
    }

    void Log(string text)
    {
        if (owner != null && owner.hub != null)
            owner.hub.Log(text);
        else
            Debug.Log(text);
    }

    protected override IEnumerator Steps()
    {
        List<KeyValuePair<string, SocialUserRecord>> entries = new List<KeyValuePair<string, SocialUserRecord>>();
        if (owner != null && owner.friends != null)
            entries.AddRange(owner.friends);
        foreach (KeyValuePair<string, SocialUserRecord> entry in entries)
        {
            Log(EntryLabel + entry.Key);
            SocialUserRecord record = entry.Value;
            if (record == null)
            {
                Log(MissingRecordNote);
                continue;
            }
            if (record.picture != null)
                Log(HasPictureNote);
            if (!record.fetchPicture)
            {
                Log(SkipLabel + record.userId);
                continue;
            }
            string token = SocialSdkSettings.AccessToken;
            address = PictureAddress(record.userId, token);
            Log(AddressLabel + MaskedAddress(address, token));
            if (!ProgramSettings.IsUsableServerAddress(address))
            {
                lastError = AddressRefused;
                Log(ErrorLabel + lastError);
                record.picture = null;
                continue;
            }
            www = new WWW(address);
            yield return www;
            Log(ResumeLabel);
            try
            {
                if (www.error != null)
                {
                    lastError = www.error;
                    Log(ErrorLabel + www.error);
                    record.picture = null;
                }
                else
                {
                    Texture2D received = www.texture;
                    if (received != null && received.width > 0)
                        Log(NameLabel + received.name + FormatLabel + received.format + WidthLabel + received.width + HeightLabel + received.height);
                    else
                        Log(NoTextureNote);
                    TakePicture(record, received);
                    Log(DoneLabel);
                }
            }
            catch (Exception e)
            {
                lastError = e.Message;
                Log(ErrorLabel + e.Message);
            }
            finally
            {
                www.Dispose();
            }
        }
        Log(EndLabel);
        if (owner != null && owner.hub != null)
            owner.hub.SaveFriendsCache();
        if (owner != null)
            owner.NotifyPicturesDone();
        Log(FinalLabel);
    }
}

// The picture pass of a manager that has none: one wait of no time, then the end.
public class NoPicturesRoutine : RoutineObject
{
    protected override IEnumerator Steps()
    {
        yield return new WaitForSeconds(0);
    }
}

// Loads one record's picture from an address (the picture cache's file address).
public class PictureDownloadRoutine : RoutineObject
{
    public const string ErrorLabel = "cached picture error ";
    public const string AddressRefused = "the picture address is not a file, https or loopback";

    readonly SocialUserRecord record;
    readonly string address;
    public WWW www;

    public PictureDownloadRoutine(SocialUserRecord record, string address)
    {
        this.record = record;
        this.address = address ?? "";
    }

    protected override IEnumerator Steps()
    {
        if (!address.StartsWith(SocialHub.FileAddressPrefix, StringComparison.Ordinal) && !ProgramSettings.IsUsableServerAddress(address))
        {
            Debug.Log(ErrorLabel + AddressRefused);
            record.picture = null;
            yield break;
        }
        www = new WWW(address);
        yield return www;
        try
        {
            if (www.error != null)
            {
                Debug.Log(ErrorLabel + www.error);
                record.picture = null;
            }
            else
            {
                // Taken in place as the picture pass does (the record may already show one);
                // a transfer that gave no picture leaves the record with none.
                Texture2D received = www.texture;
                if (received == null || received.width <= 0)
                    record.picture = null;
                FriendPicturesRoutine.TakePicture(record, received);
            }
        }
        finally
        {
            www.Dispose();
        }
    }
}
