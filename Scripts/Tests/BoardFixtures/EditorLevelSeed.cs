using System.IO;
using QuarnEngine;

namespace QuarnTests.Board
{
    // Gives the editor scene a level to open on a fresh data home: before the editor starts,
    // a copy of one of the bundle's levels becomes the editor's working level, with the
    // editor's four-line state file beside it. A data home that has them keeps its own.
    public class EditorLevelSeed : MonoBehaviour
    {
        public string sourceLevel = "plain6";
        public string stateText = LevelEditor.DefaultLevelName + "\n50\n75\n0\n";
        // The second test pass, as a fresh installation has it (1) or off (0).
        public int twoPass = 1;

        void Awake()
        {
            string folder = LevelEditor.ResolveLevelFolder();
            string state = folder + LevelEditor.StateFileName;
            if (File.Exists(state))
                return;
            Directory.CreateDirectory(folder);
            string source = Path.Combine(BoardSimulation.BuiltInFolder, sourceLevel + LevelLoader.levelExtension);
            File.Copy(source, folder + LevelEditor.DefaultLevelName + LevelLoader.levelExtension, true);
            File.WriteAllText(state, stateText);
            PlayerPrefs.SetInt(LevelEditor.TwoPassKey, twoPass);
        }
    }
}
