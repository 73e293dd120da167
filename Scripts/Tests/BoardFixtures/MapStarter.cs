using QuarnEngine;

namespace QuarnTests.Board
{
    // Sets the progress a map scene shows (the level reached, the stars of the levels before it,
    // the episode the menus ask for) and loads the map scene. At exit it logs how long the
    // map's frames took: the worst of the frames of the turns (or flips) it ran and the median
    // of the frames at rest, for the map's frame benchmark.
    public class MapStarter : MonoBehaviour
    {
        public int level = 7;
        public int unlockedLevel = 30;
        public int returnEpisode = -1;
        public string scene = "Menu";

        void Start()
        {
            Screen.orientation = ScreenOrientation.Portrait;
            GameState.Load();
            GameState.level = level;
            GameState.unlockedLevel = unlockedLevel;
            GameState.gateStage = -1;
            for (int i = 0; i < GameState.levelStars.Length; i++)
                GameState.levelStars[i] = i + 1 < level ? 1 + i % 3 : 0;
            MenuController.returnEpisode = returnEpisode;
            Application.LoadLevel(scene);
        }
    }
}
