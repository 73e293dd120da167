using System;
using System.IO;
using System.IO.Compression;
using System.Text;

// The stand-in's friend pictures: a square PNG of one background colour (from the id) with up
// to two initials in white, drawn from a 5×7 letter grid scaled by four.
public static class InitialsPicture
{
    // Rows of each letter A-Z, top first; bit 4 is the left column.
    static readonly byte[][] Letters = {
        new byte[] { 14, 17, 17, 31, 17, 17, 17 }, new byte[] { 30, 17, 17, 30, 17, 17, 30 }, new byte[] { 14, 17, 16, 16, 16, 17, 14 },
        new byte[] { 30, 17, 17, 17, 17, 17, 30 }, new byte[] { 31, 16, 16, 30, 16, 16, 31 }, new byte[] { 31, 16, 16, 30, 16, 16, 16 },
        new byte[] { 14, 17, 16, 23, 17, 17, 15 }, new byte[] { 17, 17, 17, 31, 17, 17, 17 }, new byte[] { 14, 4, 4, 4, 4, 4, 14 },
        new byte[] { 7, 2, 2, 2, 2, 18, 12 }, new byte[] { 17, 18, 20, 24, 20, 18, 17 }, new byte[] { 16, 16, 16, 16, 16, 16, 31 },
        new byte[] { 17, 27, 21, 21, 17, 17, 17 }, new byte[] { 17, 17, 25, 21, 19, 17, 17 }, new byte[] { 14, 17, 17, 17, 17, 17, 14 },
        new byte[] { 30, 17, 17, 30, 16, 16, 16 }, new byte[] { 14, 17, 17, 17, 21, 18, 13 }, new byte[] { 30, 17, 17, 30, 20, 18, 17 },
        new byte[] { 15, 16, 16, 14, 1, 1, 30 }, new byte[] { 31, 4, 4, 4, 4, 4, 4 }, new byte[] { 17, 17, 17, 17, 17, 17, 14 },
        new byte[] { 17, 17, 17, 17, 17, 10, 4 }, new byte[] { 17, 17, 17, 21, 21, 21, 10 }, new byte[] { 17, 17, 10, 4, 10, 17, 17 },
        new byte[] { 17, 17, 10, 4, 4, 4, 4 }, new byte[] { 31, 1, 2, 4, 8, 16, 31 },
    };

    public static byte[] Png(string id, string initials, int size)
    {
        byte[] rgb = new byte[size * size * 3];
        int hash = 17;
        foreach (char c in id ?? "")
            hash = hash * 31 + c;
        byte r = (byte)(60 + (hash & 0x7F)), g = (byte)(60 + ((hash >> 7) & 0x7F)), b = (byte)(60 + ((hash >> 14) & 0x7F));
        for (int i = 0; i < size * size; i++)
        {
            rgb[3 * i] = r;
            rgb[3 * i + 1] = g;
            rgb[3 * i + 2] = b;
        }
        string text = (initials ?? "").ToUpperInvariant();
        if (text.Length > 2)
            text = text.Substring(0, 2);
        const int scale = 4, glyph = 5 * scale, gap = scale;
        int width = text.Length * glyph + Math.Max(0, text.Length - 1) * gap;
        int left = (size - width) / 2, top = (size - 7 * scale) / 2;
        for (int k = 0; k < text.Length; k++)
        {
            int letter = text[k] - 'A';
            if (letter < 0 || letter >= Letters.Length)
                continue;
            for (int row = 0; row < 7; row++)
                for (int col = 0; col < 5; col++)
                    if ((Letters[letter][row] & (16 >> col)) != 0)
                        for (int dy = 0; dy < scale; dy++)
                            for (int dx = 0; dx < scale; dx++)
                            {
                                int x = left + k * (glyph + gap) + col * scale + dx, y = top + row * scale + dy;
                                if (x < 0 || y < 0 || x >= size || y >= size)
                                    continue;
                                int p = 3 * (y * size + x);
                                rgb[p] = rgb[p + 1] = rgb[p + 2] = 255;
                            }
        }
        return Encode(rgb, size, size);
    }

    static byte[] Encode(byte[] rgb, int width, int height)
    {
        MemoryStream raw = new MemoryStream();
        for (int y = 0; y < height; y++)
        {
            raw.WriteByte(0);
            raw.Write(rgb, y * width * 3, width * 3);
        }
        byte[] plain = raw.ToArray();
        MemoryStream z = new MemoryStream();
        z.WriteByte(0x78);
        z.WriteByte(0x9C);
        using (DeflateStream d = new DeflateStream(z, CompressionMode.Compress, true))
            d.Write(plain, 0, plain.Length);
        uint a = 1, s = 0;
        foreach (byte x in plain)
        {
            a = (a + x) % 65521;
            s = (s + a) % 65521;
        }
        WriteBig(z, (s << 16) | a);
        MemoryStream png = new MemoryStream();
        png.Write(new byte[] { 137, 80, 78, 71, 13, 10, 26, 10 }, 0, 8);
        MemoryStream header = new MemoryStream();
        WriteBig(header, (uint)width);
        WriteBig(header, (uint)height);
        header.Write(new byte[] { 8, 2, 0, 0, 0 }, 0, 5);
        Chunk(png, "IHDR", header.ToArray());
        Chunk(png, "IDAT", z.ToArray());
        Chunk(png, "IEND", new byte[0]);
        return png.ToArray();
    }

    static void WriteBig(Stream s, uint v)
    {
        s.WriteByte((byte)(v >> 24));
        s.WriteByte((byte)(v >> 16));
        s.WriteByte((byte)(v >> 8));
        s.WriteByte((byte)v);
    }

    static void Chunk(Stream png, string type, byte[] data)
    {
        byte[] t = Encoding.ASCII.GetBytes(type);
        WriteBig(png, (uint)data.Length);
        png.Write(t, 0, 4);
        png.Write(data, 0, data.Length);
        byte[] both = new byte[4 + data.Length];
        Array.Copy(t, both, 4);
        Array.Copy(data, 0, both, 4, data.Length);
        WriteBig(png, ServerProtocol.Crc32(both, 0, both.Length));
    }
}
