using System;
using System.IO;

// Writes the game's own files whole: the contents go to a temporary file beside the target,
// which then replaces the target in one rename, so a crash or a kill leaves either the old
// file or the new one, never a torn one. Every game writer of a file goes through here.
public delegate void StreamFiller(Stream stream);

public static class GameFiles
{
    public const string temporarySuffix = ".tmp";

    // Files written whole so far in this run.
    public static int writeCount;

    public static void Write(string path, StreamFiller fill)
    {
        string temporary = path + temporarySuffix;
        try
        {
            using (FileStream stream = new FileStream(temporary, FileMode.Create, FileAccess.Write))
            {
                fill(stream);
                stream.Flush();
            }
            if (File.Exists(path))
                File.Replace(temporary, path, null);
            else
                File.Move(temporary, path);
            writeCount++;
        }
        catch
        {
            if (File.Exists(temporary))
                File.Delete(temporary);
            throw;
        }
    }

    public static void WriteBytes(string path, byte[] bytes)
    {
        Write(path, delegate(Stream s) { s.Write(bytes, 0, bytes.Length); });
    }
}
