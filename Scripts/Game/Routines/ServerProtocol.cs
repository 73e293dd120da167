using System;
using System.Security.Cryptography;
using System.Text;

// The texts and sums the game's server client and the game server must agree on: request
// paths, form field names, the list separator, the flag text and the checksum text. The
// stand-in game server (Tools/GameServer) compiles this same file, so the two cannot drift.
// Nothing here touches the engine.
public static class ServerProtocol
{
    // Follows the application id in the base address; the request's path follows it.
    public const string BaseSeparator = "/";

    public const string Path02 = "progress/upload";
    public const string Path03 = "progress/fetch";
    public const string Path04 = "friends/results";
    public const string Path05 = "requests/send";
    public const string Path06 = "requests/incoming";
    public const string Path07 = "requests/handled";
    public const string Path08 = "gate/helpers";
    public const string Path09 = "gate/used";
    public const string Path10 = "gift/check";
    public const string Path11 = "gift/claim";
    public const string Path12 = "levels/pack";

    public static readonly string[] Paths = { null, null, Path02, Path03, Path04, Path05, Path06, Path07, Path08, Path09, Path10, Path11, Path12 };

    // Form field names; a role has the same name in every request that sends it.
    public const string FieldUser = "user";
    public const string FieldData = "data";
    public const string FieldValue = "value";
    public const string FieldSecondId = "id2";
    public const string FieldLevel = "level";
    public const string FieldSummary = "summary";
    public const string FieldResults = "results";
    public const string FieldState = "state";
    public const string FieldPack = "pack";
    public const string FieldTest = "text";
    public const string FieldNonce = "nonce";
    public const string FieldSignature = "sig";

    // Follows every element of a joined list, the last one too.
    public const string ListSeparator = "|";
    // Sent in the data field of requests 03 and 12 when their flag is set.
    public const string FlagText = "all";

    // The request number of a path after the base address, or 0.
    public static int RequestOfPath(string path)
    {
        for (int i = 2; i < Paths.Length; i++)
            if (Paths[i] == path)
                return i;
        return 0;
    }

    public static string Join(string[] items)
    {
        StringBuilder b = new StringBuilder();
        foreach (string item in items)
            b.Append(item).Append(ListSeparator);
        return b.ToString();
    }

    // The elements of a joined list (the text after the last separator is not one).
    public static string[] Split(string joined)
    {
        if (string.IsNullOrEmpty(joined))
            return new string[0];
        string[] parts = joined.Split(new string[] { ListSeparator }, StringSplitOptions.None);
        string[] items = new string[parts.Length - 1];
        Array.Copy(parts, items, items.Length);
        return items;
    }

    // ---- sums

    // The 256 entries of the reflected CRC-32 polynomial 0xEDB88320.
    public static uint[] BuildCrcTable()
    {
        uint[] table = new uint[256];
        for (uint i = 0; i < 256; i++)
        {
            uint c = i;
            for (int k = 0; k < 8; k++)
                c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[i] = c;
        }
        return table;
    }

    static uint[] crcTable;

    // CRC-32 with all ones at the start and the complement at the end.
    public static uint Crc32(byte[] bytes, int offset, int count)
    {
        if (crcTable == null)
            crcTable = BuildCrcTable();
        uint c = 0xFFFFFFFFu;
        for (int i = offset; i < offset + count; i++)
            c = crcTable[(c ^ bytes[i]) & 0xFF] ^ (c >> 8);
        return c ^ 0xFFFFFFFFu;
    }

    // The checksum text of a reply's payload: its CRC-32 as eight lower-case hex digits.
    public static string CrcText(uint crc) { return crc.ToString("x8"); }

    public static string CrcTextOf(byte[] bytes, int offset, int count) { return CrcText(Crc32(bytes, offset, count)); }

    // The MD5 digest as 32 lower-case hex digits. The provider is made directly: `MD5.Create`
    // goes through the runtime's table of algorithm names, which it builds and searches by
    // reflection on first use (about 5 ms of the start scene's first signed request, which
    // comes before its first frame).
    public static string Md5Hex(byte[] bytes)
    {
        byte[] digest;
        using (MD5 md5 = new MD5CryptoServiceProvider())
            digest = md5.ComputeHash(bytes);
        StringBuilder b = new StringBuilder(32);
        foreach (byte d in digest)
            b.Append(d.ToString("x2"));
        return b.ToString();
    }

    // The request signature: MD5 of the signing text, the nonce in decimal and the user id as
    // sent (possibly empty), over their UTF-8 bytes.
    public static string Signature(string signingText, int nonce, string userId)
    {
        string text = (signingText ?? "") + nonce.ToString(System.Globalization.CultureInfo.InvariantCulture) + (userId ?? "");
        return Md5Hex(Encoding.UTF8.GetBytes(text));
    }
}
