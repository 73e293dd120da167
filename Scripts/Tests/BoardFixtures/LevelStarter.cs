using QuarnEngine;

namespace QuarnTests.Board
{
    // Starts the named built-in level on the board of its scene, with the level's own seed, in
    // the first frame after the board started; at exit it logs the score, the moves used and
    // the board as text, so a timeline of touches can be checked against a known game.
    public class LevelStarter : MonoBehaviour
    {
        public Match3 board;
        public string level = "plain6";
        public bool portrait = true;
        bool started;

        // The game's own orientation is landscape; the board is shown as on a phone held upright.
        void Awake()
        {
            if (portrait)
                Screen.orientation = ScreenOrientation.Portrait;
        }

        void Update()
        {
            if (started || board == null || board.playSession == null)
                return;
            started = true;
            board.useLevelSeed = true;
            // The board alone, without the level flow's pre-level panel and clock: the level
            // into fresh settings, then out of simulation and automatic play into play.
            board.playSession.settings = new LevelSettings();
            LevelLoader.LoadLevel(level, board, board.playSession.settings);
            board.StopAutoPlay();
            board.ResetWithMode(true, false);
            board.RestartLevel();
            Debug.Log("level started: " + level);
        }

        void OnApplicationQuit()
        {
            if (board == null || board.playSession == null)
                return;
            LevelSettings s = board.playSession.settings;
            Debug.Log("board score=" + s.score + " moves=" + s.movesUsed);
            Debug.Log("board text=" + board.BoardToText());
        }
    }
}
