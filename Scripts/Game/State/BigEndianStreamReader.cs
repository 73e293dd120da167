using System.IO;

// Reads the big-endian numbers and strings of the game's binary resources (atlas descriptions,
// frame animations) from a byte reader. Data that ends early raises EndOfStreamException.
public static class BigEndianStreamReader
{
    public static byte ReadByte(ref BinaryReader reader)
    {
        return reader.ReadByte();
    }

    // Two bytes, high first, as a signed 16-bit value (80 00 reads -32768).
    public static int ReadInt16(ref BinaryReader reader)
    {
        int b0 = reader.ReadByte();
        int b1 = reader.ReadByte();
        int v = b0 * 256 + b1;
        return v >= 32768 ? v - 65536 : v;
    }

    public static int ReadShort(ref BinaryReader reader)
    {
        return ReadInt16(ref reader);
    }

    public static int ReadInt32(ref BinaryReader reader)
    {
        uint b0 = reader.ReadByte(), b1 = reader.ReadByte(), b2 = reader.ReadByte(), b3 = reader.ReadByte();
        return (int)(b0 << 24 | b1 << 16 | b2 << 8 | b3);
    }

    // A 16-bit character count, then that many characters of the reader's encoding; a count of
    // 0 or less is no string (null).
    public static string ReadString(ref BinaryReader reader)
    {
        int n = ReadInt16(ref reader);
        if (n <= 0)
            return null;
        char[] chars = reader.ReadChars(n);
        if (chars.Length < n)
            throw new EndOfStreamException("a string of " + n + " characters ends after " + chars.Length);
        return new string(chars);
    }
}
