using System;
using System.IO;
using QuarnEngine;

namespace QuarnTests
{
    // Saves the editor's level, its dated copy and its state file without end, each time a
    // little different, for a test that kills the player meanwhile.
    public class SaveForever
    {
        [Test]
        public static void SaveUntilKilled()
        {
            Match3 board = BoardSimulation.Board;
            LevelEditor editor = board.gameObject.AddComponent<LevelEditor>();
            editor.enabled = false;
            editor.board = board;
            editor.playSession = board.playSession;
            editor.levelFolder = LevelEditor.ResolveLevelFolder();
            editor.deviceId = "";
            Directory.CreateDirectory(editor.levelFolder);
            File.Copy(Path.Combine(BoardSimulation.BuiltInFolder, "plain6" + LevelLoader.levelExtension), editor.levelFolder + editor.SaveFileName, true);
            editor.LoadLevel(LevelEditor.DefaultLevelName);
            Console.WriteLine("saving");
            Console.Out.Flush();
            for (int i = 0; ; i++)
            {
                editor.settings.moveLimit = 1 + i % 200;
                editor.settings.starScore1 = i;
                editor.runCount = i % 2000;
                editor.movesPerRun = i % 200;
                editor.SaveLevelNow();
            }
        }
    }
}
