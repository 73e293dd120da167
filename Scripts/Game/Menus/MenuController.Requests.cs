using System;
using System.Globalization;
using QuarnEngine;

// The friend requests screen (22), with up to three friends who asked for help, and the
// reload question (23), which saves the progress and reloads the whole menu scene.
public partial class MenuController
{
    public const int RequestsCloseScreen = 1;
    // Rows' image permutations, chosen by a random number 0-3.
    static readonly int[][] RequestPermutations = { new int[] { 0, 1, 2 }, new int[] { 1, 0, 2 }, new int[] { 1, 2, 0 }, new int[] { 2, 0, 1 } };

    // Screen 22.
    // requestsPanel (shared with the map's screens) is declared with the map.
    public BitmapText screen22Label1, screen22Label2;
    public TextMesh screen22Ref;
    public Renderer screen22Button1, screen22Button2;
    public GameObject requestSlot1, requestSlot2, requestSlot3;
    public Component requestPicture1, requestPicture2, requestPicture3;
    // Each row's drawn placeholder, shown in place of the picture of a friend who has none.
    public GameObject requestAvatar1, requestAvatar2, requestAvatar3;
    public TextMesh requestName1, requestName2, requestName3;
    public GameObject requestImages1, requestImages2, requestImages3;
    // The random draw of the last fill (tests set the next one; -1 draws).
    public int nextRequestDraw = -1;

    // Screen 23.
    public GameObject screen23Panel;
    public BitmapText screen23Label;
    public TextMesh screen23Ref;
    public Renderer screen23Button1, screen23Button2, screen23Button3;

    partial void ShowRequests(bool show)
    {
        if (!show)
        {
            PopPanelOut(requestsPanel);
            return;
        }
        GameObject[] others = { gateFriendsPanel, gateHelpPanel, retryStartPanel, levelStartPanel };
        foreach (GameObject panel in others)
        {
            if (panel == null)
                continue;
            PopObject pop = panel.GetComponent<PopObject>();
            if (pop != null)
                pop.CancelInvoke();
            panel.SetActive(false);
        }
        bool german = TextTable.currentLanguage == LanguageCode.German;
        SetText(screen22Ref, TextTable.Get(TextKeys.RequestsCaption));
        SetLabel(screen22Label2, TextTable.Get(TextKeys.RequestsTitle), 1.0f, 1.0f);
        SetLabel(screen22Label1, TextTable.Get(TextKeys.RequestsDescription), german ? 0.75f : 1.0f, german ? 1.5f : 1.0f);
        FadeBackdrop(true);
        FillRequests();
        PopPanelIn(requestsPanel, false);
    }

    // The band image of a row: none (0) without a level text; a level text that is no number
    // counts as level 0.
    public static int RequestImageIndex(string levelText, int permuted)
    {
        if (string.IsNullOrEmpty(levelText))
            return 0;
        int level;
        if (!int.TryParse(levelText, NumberStyles.AllowLeadingSign, CultureInfo.InvariantCulture, out level))
            level = 0;
        return 3 * ((level - 30) / 15) + permuted;
    }

    public void FillRequests()
    {
        GameAppController app = GameAppController.Instance;
        if (app == null)
            return;
        SocialUserRecord r1 = null, r2 = null, r3 = null;
        string v1 = "", v2 = "", v3 = "";
        app.ProcessIncomingRequests(ref r1, ref v1, ref r2, ref v2, ref r3, ref v3);
        int draw = nextRequestDraw >= 0 ? nextRequestDraw : UnityRandomDraw();
        nextRequestDraw = -1;
        int[] p = RequestPermutations[Mathf.Clamp(draw, 0, 3)];
        SocialUserRecord[] friends = { r1, r2, r3 };
        string[] levels = { v1, v2, v3 };
        GameObject[] slots = { requestSlot1, requestSlot2, requestSlot3 };
        Component[] pictures = { requestPicture1, requestPicture2, requestPicture3 };
        GameObject[] avatars = { requestAvatar1, requestAvatar2, requestAvatar3 };
        TextMesh[] names = { requestName1, requestName2, requestName3 };
        GameObject[] images = { requestImages1, requestImages2, requestImages3 };
        for (int i = 0; i < 3; i++)
        {
            if (friends[i] == null)
            {
                SetActive(slots[i], false);
                continue;
            }
            int v = RequestImageIndex(levels[i], p[i]);
            if (pictures[i] != null && app.pictureLoader != null)
                app.pictureLoader.BuildPictureQuad(pictures[i].gameObject, friends[i].userId, false);
            // A friend without a picture has an empty cell in the pictures' atlas: the quad
            // would show nothing, so the row shows the placeholder instead.
            bool hasPicture = friends[i].picture != null;
            Renderer shown = pictures[i] != null ? pictures[i].GetComponent<Renderer>() : null;
            if (shown != null)
                shown.enabled = hasPicture;
            SetActive(avatars[i], !hasPicture);
            SetText(names[i], friends[i].name);
            SetActive(slots[i], true);
            if (images[i] != null)
                for (int c = 0; c < images[i].transform.childCount; c++)
                    images[i].transform.GetChild(c).gameObject.SetActive(c == v);
        }
    }

    static int UnityRandomDraw() { return QuarnEngine.Random.Range(0, 4); }

    partial void UpdateRequests()
    {
        if (EscapePressed())
            ShowScreen(RequestsCloseScreen);
        if (PointerWentDown())
        {
            TryPressButton(screen22Button1, 0);
            TryPressButton(screen22Button2, 0);
        }
        if (!PointerWentUp())
            return;
        bool handled = false;
        if (TryReleaseButton(screen22Button1, 0, true))
        {
            ShowScreen(RequestsCloseScreen);
            handled = true;
        }
        else if (TryReleaseButton(screen22Button2, 0, true))
        {
            ShowScreen(RequestsCloseScreen);
            GameAppController app = GameAppController.Instance;
            if (app != null)
                app.SyncProgress();
            handled = true;
        }
        EndRelease(handled, false);
    }

    partial void ShowReloadQuestion(bool show)
    {
        if (!show)
        {
            PopPanelOut(screen23Panel);
            return;
        }
        bool french = TextTable.currentLanguage == LanguageCode.French;
        SetText(screen23Ref, TextTable.Get(TextKeys.ReloadQuestion));
        SetLabel(screen23Label, TextTable.Get(TextKeys.ReloadTitle).ToUpperInvariant(), french ? 0.8f : 1.0f, french ? 0.9f : 1.0f);
        PopPanelIn(screen23Panel, false);
    }

    partial void UpdateReloadQuestion()
    {
        if (EscapePressed())
            ShowScreen(OptionsScreenId);
        if (PointerWentDown())
        {
            TryPressButton(screen23Button1, 0);
            TryPressButton(screen23Button2, 0);
            TryPressButton(screen23Button3, 0);
        }
        if (!PointerWentUp())
            return;
        bool handled = false;
        if (TryReleaseButton(screen23Button1, 0, true) || TryReleaseButton(screen23Button3, 0, true))
        {
            ShowScreen(OptionsScreenId);
            handled = true;
        }
        else if (TryReleaseButton(screen23Button2, 0, true))
        {
            checkGateOnMap = true;
            showTitleOnEntry = true;
            // Saved, not reset: the game state's SaveProgress starts the progress over.
            GameState.SaveAll();
            if (Camera.main != null)
                Camera.main.farClipPlane = 11;
            returnEpisode = -1;
            ReloadMenuScene();
            handled = true;
        }
        EndRelease(handled, false);
    }
}
