using System;
using QuarnEngine;

namespace QuarnTests.Board
{
    // Starts the game's play scene the way a level start of the menus does: the game state as
    // the scene's fields give it, the level chosen (file, number, label, tutorial), the screen
    // free to turn with the window, then the play scene loaded. It stays through the load and logs every state
    // the HUD enters ("hud state N"), the tutorial's sub-steps ("tutorial step N"), the level
    // flow's results ("level won", "level lost") and, at exit, the lives, coins, resume marker
    // and first boosters, so a timeline of taps can be checked.
    public class GameLevelStarter : MonoBehaviour
    {
        public string level = "level7";
        public int levelNumber = 7;
        public int lives = 5;
        public int coins = 100;
        public int boosterCount = 2;
        public int offerMode;
        public int livesOffers = 1;
        public int continueOffers;
        public bool debugWin;
        public bool debugNearlyOut;
        // The score the level has once its clock runs (-1: none): a loss after reaching a star
        // without playing the whole level up to it.
        public int scoreAtPlay = -1;
        public bool fixedSeed = true;
        public string scene = "Game";
        public bool soundPlayers = true;
        // Losses since the last alternative result; with offerDelay, the continue offer comes
        // that many seconds into play (as out of moves with the continue mode does), and with
        // tipDelay the tip panel (as after the board collected the day's item).
        public int lossStreak;
        public float offerDelay = -1.0f;
        public float tipDelay = -1.0f;
        // A language code to play in, chosen as the language screen chooses it; empty keeps the
        // stored or default language.
        public string language = "";

        int lastState = -100;
        int lastStep = -100;
        bool won, lost, seeded, playing, scored;
        float playTime;

        void Start()
        {
            GameState.Load();
            // The screen turns with the window, as the game's own start leaves it.
            DisplayBootstrap.RestoreRotation();
            if (!string.IsNullOrEmpty(language))
                GameState.SetLanguage(language);
            GameState.lives = lives;
            if (lives < GameState.maxLives)
                GameState.SaveLifeTimer();
            GameState.coins = coins;
            GameState.boosterA1 = GameState.boosterA2 = GameState.boosterA3 = GameState.boosterA4 = boosterCount;
            GameState.boosterB1 = GameState.boosterB2 = GameState.boosterB3 = boosterCount;
            GameState.continueOfferMode = offerMode;
            GameState.livesOfferCount = livesOffers;
            GameState.continueOfferCount = continueOffers;
            GameState.hudFlagA = debugWin;
            GameState.hudFlagB = debugNearlyOut;
            GameState.variant = 2;
            GameState.lossStreak = lossStreak;
            GameState.SaveAll();
            PlaySession.SetResumeMarker(-1);
            PlaySession.levelFileName = level;
            PlaySession.currentLevel = levelNumber;
            PlaySession.levelLabel = levelNumber.ToString();
            TutorialController.SelectForLevel(levelNumber);
            DontDestroyOnLoad(gameObject);
            // The start-up scene's application controller (its store and alerts record what
            // they are asked) and sound players, which the play scene expects to find.
            if (GameAppController.Instance == null)
            {
                GameObject app = new GameObject("Game App Controller");
                app.AddComponent<GameAppController>();
                DontDestroyOnLoad(app);
            }
            if (soundPlayers)
                foreach (string player in new string[] { "sounds/gamesoundplayer", "sounds/uisoundplayer" })
                {
                    QuarnEngine.Object prefab = Resources.Load(player);
                    if (prefab != null)
                        DontDestroyOnLoad(Instantiate(prefab, Vector3.zero, Quaternion.identity));
                }
            Application.LoadLevel(scene);
        }

        void Update()
        {
            GameHud hud = FindObjectOfType<GameHud>();
            if (hud == null)
                return;
            if (!seeded && fixedSeed && hud.board != null)
            {
                hud.board.useLevelSeed = true;
                seeded = true;
            }
            if (hud.state != lastState)
            {
                if (lastState == 0 && hud.state == 1 && !playing)
                    StartPlayingSteps(hud);
                lastState = hud.state;
                Console.WriteLine("hud state " + hud.state);
            }
            TutorialController tutorial = hud.board != null ? hud.board.tutorial : null;
            if (tutorial != null && tutorial.enabled && tutorial.subStep != lastStep)
            {
                lastStep = tutorial.subStep;
                Console.WriteLine("tutorial step " + lastStep);
            }
            PlaySession session = hud.playSession;
            if (session == null)
                return;
            // The level begins a moment after Play (and its score starts at 0 there): the clock
            // set after Play and passed.
            if (playing && !scored && scoreAtPlay >= 0 && session.clockStart > playTime && Time.time > session.clockStart)
            {
                if (hud.board != null)
                    hud.board.runningScore = scoreAtPlay;
                session.SetScore(scoreAtPlay);
                scored = true;
            }
            if (session.wonState && !won)
                Console.WriteLine("level won");
            if (session.lostState && !lost)
                Console.WriteLine("level lost");
            won = session.wonState;
            lost = session.lostState;
        }

        void StartPlayingSteps(GameHud hud)
        {
            playing = true;
            playTime = Time.time;
            if (offerDelay >= 0.0f && hud.playSession != null)
                hud.playSession.Invoke(PlaySession.OfferStep, offerDelay);
            if (tipDelay >= 0.0f)
                hud.InvokeDelayed(tipDelay);
        }

        void OnApplicationQuit()
        {
            Console.WriteLine("game lives=" + GameState.lives + " coins=" + GameState.coins + " marker=" + GameState.hintState
                + " moveCounted=" + PlaySession.moveCounted + " next=" + DisplayBootstrap.nextScene
                + " boosters=" + GameState.boosterA1 + "," + GameState.boosterA2 + "," + GameState.boosterA3);
        }
    }
}
