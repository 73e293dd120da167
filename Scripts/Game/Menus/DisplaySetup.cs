using System;
using Pexla.iOS.Native.UIKit;
using QuarnEngine;

// The start-up scene's first step, before anything of the game shows: it measures the screen,
// fixes the orientations the device may turn to (on Android: tablets landscape, phones
// portrait), halves the rendering resolution of very large screens, then loads the first game
// scene additively. Where the device must first turn, or the resolution has just changed, the
// load waits for the first frame; the scene is loaded exactly once either way.
public class DisplaySetup : MonoBehaviour
{
    public const int AndroidPlatform = 11;
    public const int OtherPlatformHalvingSide = 1600;

    public bool deferredDone;
    public bool deferLoad;
    public int pendingOrientation;
    public int halveThreshold = 1950;

    // The first game scene by its program setting.
    public static string FirstSceneName() { return ProgramSettings.Current.introScene; }

    // The level the player's --play option starts, or 0: the intro shows first.
    public static int playLevel;

    // The player's --play option (a harness option for tests and demos): the game loads its
    // state, the level is chosen as the level start screen chooses it, and the first step of
    // the start-up scene goes through the loading scene to the game scene instead of the intro.
    public static void Play(string[] args)
    {
        int level;
        if (args == null || args.Length != 1 || !int.TryParse(args[0], out level) || level < 1)
            throw new ArgumentException("--play takes a level number from 1");
        if (!GameState.loaded)
            GameState.Load();
        ChooseLevel(level);
        playLevel = level;
    }

    // What the level start screen and its play button hand the level flow for a level: the
    // level, whether it is the level reached, its tutorial; the menu it leaves for comes back
    // to the map, as after a level started from the map.
    public static void ChooseLevel(int level)
    {
        PlaySession.currentLevel = level;
        PlaySession.levelLabel = level.ToString(System.Globalization.CultureInfo.InvariantCulture);
        PlaySession.levelFileName = LevelTable.DefaultRow(level);
        GameState.levelJustWon = level == GameState.level;
        GameState.quickEntry = false;
        TutorialController.SelectForLevel(level);
        MenuController.showTitleOnEntry = false;
    }

    static int Platform() { return GameState.devicePlatform >= 0 ? GameState.devicePlatform : (int)Application.platform; }

    public void Start()
    {
        Configure();
        if (!deferLoad)
            LoadFirstScene();
    }

    public void Update()
    {
        if (deferredDone || !deferLoad)
            return;
        if (Platform() == AndroidPlatform)
        {
            if (System.Math.Max(Screen.width, Screen.height) >= halveThreshold)
                HalveResolution(true);
            GameAppController.SetScreenOrientation(pendingOrientation);
        }
        deferredDone = true;
        LoadFirstScene();
    }

    // The additive load of the first game scene (or, for --play, the game scene through the
    // loading scene), and the screen's density (seams for tests).
    public virtual void LoadFirstScene()
    {
        if (playLevel > 0)
            DisplayBootstrap.LoadThroughLoadingScene(ProgramSettings.Current.gameScene);
        else
            Application.LoadLevelAdditive(FirstSceneName());
    }

    public virtual float ScreenDpi() { return Screen.dpi; }

    public void Configure()
    {
        int width = Screen.width, height = Screen.height;
        Measure(width, height, ScreenDpi());
        if (Platform() != AndroidPlatform)
        {
            if (System.Math.Max(width, height) >= OtherPlatformHalvingSide)
            {
                deferLoad = true;
                Screen.SetResolution(width / 2, height / 2, true);
            }
            return;
        }
        Measure(width, height, ScreenDpi());
        // A size that is not a number, or exactly 6 inches, is a phone.
        bool tablet = GameState.screenInches > 6.0f;
        int orientation = (int)Screen.orientation;
        if (tablet)
        {
            SetAutorotate(false, false, true, true);
            if (orientation != 3 && orientation != 4)
            {
                pendingOrientation = 3;
                deferLoad = true;
                return;
            }
        }
        else
        {
            SetAutorotate(true, true, false, false);
            if (orientation != 1 && orientation != 2)
            {
                pendingOrientation = 1;
                deferLoad = true;
                return;
            }
        }
        if (System.Math.Max(width, height) >= halveThreshold)
            HalveResolution(false);
    }

    static void Measure(int width, int height, float dpi)
    {
        GameState.screenDpi = dpi;
        GameState.screenInches = (float)(System.Math.Max(width, height) * 1.0 / dpi);
    }

    // The game state's allowances and the engine's, landscape first as the engine takes them.
    static void SetAutorotate(bool portrait, bool portraitUpsideDown, bool landscapeLeft, bool landscapeRight)
    {
        GameState.autorotate = new bool[] { portrait, portraitUpsideDown, landscapeLeft, landscapeRight };
        Screen.autorotateToLandscapeLeft = landscapeLeft;
        Screen.autorotateToLandscapeRight = landscapeRight;
        Screen.autorotateToPortrait = portrait;
        Screen.autorotateToPortraitUpsideDown = portraitUpsideDown;
    }

    public void HalveResolution(bool swap)
    {
        int width = Screen.width, height = Screen.height;
        if (swap)
            Screen.SetResolution(height / 2, width / 2, true);
        else
            Screen.SetResolution(width / 2, height / 2, true);
    }
}

// An alert delegate of the start-up scene: a cancel writes one line, a dismissal does nothing.
// Nothing in the game makes one.
public class StartupAlertDelegate : UIAlertViewDelegate
{
    public const string CancelNotice = "Start-up alert cancelled";

    public override void AlertViewCancel(UIAlertView alertView) { Debug.Log(CancelNotice); }

    public override void AlertViewDidDismissWithButtonIndex(UIAlertView alertView, int buttonIndex) {}
}
