using System;
using System.IO;
using System.Runtime.CompilerServices;

// Writes the game's own files whole: the contents go to a temporary file beside the target,
// which reaches the disk before it replaces the target in one rename, and the folder's entry
// for the rename is flushed after it, so a crash, a kill or a power cut leaves either the old
// file or the new one, never a torn or empty one. Every game writer of a file goes through here.
public delegate void StreamFiller(Stream stream);

public static class GameFiles
{
    public const string temporarySuffix = ".tmp";

    // Files written whole so far in this run.
    public static int writeCount;

    // The steps of each write as they are done, for tests: the temporary file written, then
    // flushed to the disk, the rename, the folder flushed.
    public enum Step { TemporaryWritten, TemporarySynced, Renamed, FolderSynced }
    public static Action<string, Step> stepHook;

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
            Report(path, Step.TemporaryWritten);
            Sync(temporary, false);
            Report(path, Step.TemporarySynced);
            if (File.Exists(path))
                File.Replace(temporary, path, null);
            else
                File.Move(temporary, path);
            writeCount++;
            Report(path, Step.Renamed);
        }
        catch
        {
            if (File.Exists(temporary))
                File.Delete(temporary);
            throw;
        }
        // The file is whole by now: a folder that cannot be flushed only loses the guarantee
        // that the rename outlives a power cut, which the next write gives again.
        try
        {
            Sync(Path.GetDirectoryName(Path.GetFullPath(path)), true);
            Report(path, Step.FolderSynced);
        }
        catch (IOException)
        {
        }
    }

    public static void WriteBytes(string path, byte[] bytes)
    {
        Write(path, delegate(Stream s) { s.Write(bytes, 0, bytes.Length); });
    }

    static void Report(string path, Step step)
    {
        if (stepHook != null)
            stepHook(path, step);
    }

    // Flushes the file or folder at the path to the disk; an IOException names what failed.
    static void Sync(string path, bool folder)
    {
        int error = SyncPath(path, folder);
        if (error != 0)
            throw new IOException((folder ? "the folder " : "the file ") + path + " could not be flushed to the disk (error " + error + ")");
    }

    // 0, or the system's error number.
    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern int SyncPath(string path, bool folder);
}
