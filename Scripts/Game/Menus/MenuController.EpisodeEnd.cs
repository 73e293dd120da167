using System;
using QuarnEngine;

// The end of an episode: a picture (screen 6), then a text about the episode finished
// (screen 7), then the gate of the next episode, or, after the game's last episode, the text
// once more and the map. Even episode ends (30, 60, 90 ...) use the first panel of each
// screen, odd ones (45, 75 ...) the second.
public partial class MenuController
{
    public const float EpisodeEndLock = 0.5f;
    public const float EpisodePanelDelay = 0.5f;
    public const float EpisodeTextAgainDelay = 0.25f;
    public const string EpisodeTextAgainStep = "ShowEpisodeTextAgain";
    // Episode end k's text is the text of EpisodeEndPrefix + k.
    public const string EpisodeEndPrefix = "episode_end_";
    public const int EpisodeEndTextCount = 33;

    public GameObject episodeEndPanelA, episodeEndPanelB;
    public GameObject episodeTextPanelA, episodeTextPanelB;
    public TextMesh episodeTextA, episodeTextB;

    public static bool IsEven(int n) { return Mathf.RoundToInt(n / 2.0f) * 2 == n; }

    // The episode end k (0 for level 30) of a reached level, or -1 beyond the prepared texts.
    public static int EpisodeEndIndex(int unlocked)
    {
        if (unlocked < 30 || (unlocked - 30) % 15 != 0)
            return -1;
        int k = (unlocked - 30) / 15;
        return k < EpisodeEndTextCount ? k : -1;
    }

    void LockEpisodeInput()
    {
        FadeBackdrop(false);
        inputLockUntil = Math.Max(inputLockUntil, Time.time + EpisodeEndLock);
    }

    static void PopEpisodePanel(GameObject used, GameObject other, bool show, float delay)
    {
        SetActive(other, false);
        if (show)
            PopPanelIn(used, delay);
        else
            PopPanelOut(used);
    }

    partial void ShowEpisodeEnd(bool show)
    {
        if (show)
            LockEpisodeInput();
        if (IsEven(GameState.unlockedLevel))
            PopEpisodePanel(episodeEndPanelA, episodeEndPanelB, show, EpisodePanelDelay);
        else
            PopEpisodePanel(episodeEndPanelB, episodeEndPanelA, show, 0.0f);
    }

    partial void ShowEpisodeText(bool show)
    {
        if (show)
            LockEpisodeInput();
        int k = EpisodeEndIndex(GameState.unlockedLevel);
        if (k < 0)
            return;
        bool even = k % 2 == 0;
        SetText(even ? episodeTextA : episodeTextB, TextTable.Get(EpisodeEndPrefix + Number(k)));
        if (even)
            PopEpisodePanel(episodeTextPanelA, episodeTextPanelB, show, EpisodePanelDelay);
        else
            PopEpisodePanel(episodeTextPanelB, episodeTextPanelA, show, EpisodePanelDelay);
    }

    // A tap anywhere (or the back key) once the screen's lock has passed.
    bool EpisodeScreenTapped()
    {
        bool tapped = EscapePressed() | PointerWentUp();
        if (!tapped || Time.time < inputLockUntil)
            return false;
        inputLockUntil = Time.time + EpisodeEndLock;
        return true;
    }

    partial void EpisodeEndInput()
    {
        if (EpisodeScreenTapped())
            ShowScreen(7);
    }

    partial void EpisodeTextInput()
    {
        if (!EpisodeScreenTapped())
            return;
        if (GameState.unlockedLevel != GameState.levelCount)
            ShowScreen(2);
        else if (!moreLevelsSecondPage)
        {
            ShowScreen(0);
            Invoke(EpisodeTextAgainStep, EpisodeTextAgainDelay);
        }
        else
            ShowScreen(MapScreen);
    }

    public void ShowEpisodeTextAgain()
    {
        moreLevelsSecondPage = true;
        ShowScreen(7);
    }
}
