using System.Text;
using QuarnEngine;

// The server client's checksums: CRC-32 (reflected polynomial 0xEDB88320, all ones at the
// start, complemented at the end) and MD5, of bytes or of a text's UTF-8 bytes. The checksum
// text of a reply is the one format the server writes (ServerProtocol.CrcText).
public static class ServerChecksum
{
    public const string TableNotice = "Server checksum table built";

    // The table is built once, by the first sum, as the class starts.
    static ServerChecksum()
    {
        Debug.Log(TableNotice);
        ServerProtocol.Crc32(new byte[0], 0, 0);
    }

    public static uint[] BuildTable() { return ServerProtocol.BuildCrcTable(); }

    public static uint Crc32OfBytes(byte[] bytes) { return ServerProtocol.Crc32(bytes, 0, bytes.Length); }

    public static uint Crc32(string text) { return Crc32OfBytes(Encoding.UTF8.GetBytes(text)); }

    public static string Crc32Text(string text) { return ServerProtocol.CrcText(Crc32(text)); }

    public static string Crc32TextOfBytes(byte[] bytes) { return ServerProtocol.CrcText(Crc32OfBytes(bytes)); }

    public static string Md5Hex(string text) { return ServerProtocol.Md5Hex(Encoding.UTF8.GetBytes(text)); }

    public static string Md5HexOfBytes(byte[] bytes) { return ServerProtocol.Md5Hex(bytes); }
}
