using System;
using System.IO;

namespace QuarnTests
{
    // The built-in level files the level builder wrote into the bundle's Levels folder, next to
    // the Managed folder this assembly was loaded from, and a scratch folder for written files.
    public static class LevelFiles
    {
        public static readonly string[] builtIn = { "plain6", "specials", "obstacles", "goalpieces", "timed" };

        public static string Folder
        {
            get
            {
                string managed = Path.GetDirectoryName(typeof(LevelFiles).Assembly.Location);
                return Path.Combine(Path.GetDirectoryName(managed), "Levels") + Path.DirectorySeparatorChar;
            }
        }

        public static byte[] Bytes(string name) { return File.ReadAllBytes(Folder + name + LevelLoader.levelExtension); }

        static string scratch;

        // One folder for the process, removed when the runtime shuts down so that runs leave
        // nothing behind in the temporary folder.
        public static string Scratch
        {
            get
            {
                if (scratch == null)
                {
                    string dir = Path.Combine(Path.GetTempPath(), "quarn-board-tests-" + System.Diagnostics.Process.GetCurrentProcess().Id);
                    AppDomain.CurrentDomain.DomainUnload += delegate { RemoveScratch(dir); };
                    AppDomain.CurrentDomain.ProcessExit += delegate { RemoveScratch(dir); };
                    scratch = dir + Path.DirectorySeparatorChar;
                }
                Directory.CreateDirectory(scratch);
                return scratch;
            }
        }

        static void RemoveScratch(string dir)
        {
            try { if (Directory.Exists(dir)) Directory.Delete(dir, true); }
            catch (IOException) { }
            catch (UnauthorizedAccessException) { }
        }

        public static Match3 NewBoard()
        {
            Match3 board = BoardDrawing.New<Match3>();
            board.CreateRecords();
            return board;
        }

        // Reads bytes through the real reader from a file in the scratch folder.
        public static void Read(byte[] bytes, Match3 board, LevelSettings settings)
        {
            File.WriteAllBytes(Scratch + "input" + LevelLoader.levelExtension, bytes);
            LevelLoader.ReadLevel("input", Scratch, board, settings);
        }

        public static byte[] Cut(byte[] bytes, int length)
        {
            byte[] cut = new byte[length];
            Array.Copy(bytes, cut, length);
            return cut;
        }
    }
}
