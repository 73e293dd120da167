using System;
using QuarnEngine;

// The menu controller in its least form until its core is built: the state, the screen switch
// and the button helpers the map screen calls, each doing the least (the switch shows and hides
// the map and the links, gift-code, requests and reload screens only; buttons answer as not
// released; panels show and hide at once).
public partial class MenuController : MonoBehaviour
{
    public const int MapScreen = 1;
    public const int TitleScreenId = 14;
    public const int AndroidPlatform = 11;
    public const float ScreenChangeLock = 0.125f;
    public FadeGroup backdropFade;
    public MapEpisodeView mapView;
    public GameObject firstEntryObject;
    public GameObject nonMapBackdrop;
    public GameObject mapRoot;
    public Renderer mapOptionsButton;
    public Renderer coinsButton;
    public string[] shareTexts = new string[3];
    public bool checkGateOnMap = true;
    public bool firstEntry = true;
    public int currentScreen = TitleScreenId;
    public int previousScreen = TitleScreenId;
    public float inputLockUntil;
    public int pressedObjectId = -1;
    public int touchMargin = 40;
    public bool livesFullShown, livesFullPending;
    public int selectedLevel;
    public bool livesFromLevelStart;
    public int helpKeys;
    public bool moreLevelsSecondPage;
    public static bool showTitleOnEntry = true;
    public static int returnEpisode = -1;
    static int Platform() { return (int)Application.platform; }
    public void ShowScreen(int id)
    {
        if (id != currentScreen) { previousScreen = currentScreen; ShowById(currentScreen, false); }
        currentScreen = id;
        ShowById(id, true);
    }
    void ShowById(int id, bool show)
    {
        switch (id)
        {
            case 1: ShowMap(show); break;
            case 17: ShowLinks(show); break;
            case 20: ShowCodeScreen(show); break;
            case 22: ShowRequests(show); break;
            case 23: ShowReloadQuestion(show); break;
        }
    }
    public void Update()
    {
        switch (currentScreen)
        {
            case 17: UpdateLinks(); break;
            case 20: UpdateCodeScreen(); break;
            case 22: UpdateRequests(); break;
            case 23: UpdateReloadQuestion(); break;
        }
    }
    public const float PlainPanelShowDelay = 0.125f;
    public const float PlainPanelHideDelay = 0.25f;
    public GameObject linksPanelObject;
    public GameObject codePanelObject;
    public GameObject retryStartPanel, levelStartPanel;
    public void ShowLinksPanel() { SetActive(linksPanelObject, true); }
    public void HideLinksPanel() { SetActive(linksPanelObject, false); }
    public void ShowCodePanel() { SetActive(codePanelObject, true); }
    public void HideCodePanel() { SetActive(codePanelObject, false); }
    public void ReloadMenuScene() { Application.LoadLevel(ProgramSettings.Current.menuScene); }
    protected virtual bool EscapePressed() { return Input.GetKeyDown(KeyCode.Escape); }
    static bool PointerWentDown() { return Input.GetMouseButtonDown(0); }
    static bool PointerWentUp() { return Input.GetMouseButtonUp(0); }
    static void PopPanelIn(GameObject panel, bool atOnce) { SetActive(panel, true); }
    static void PopPanelOut(GameObject panel) { SetActive(panel, false); }
    void FadeBackdrop(bool visible) { if (backdropFade != null) backdropFade.SetVisible(visible); }
    static void SetActive(GameObject o, bool on) { if (o != null) o.SetActive(on); }
    static void SetActive(Component c, bool on) { if (c != null) c.gameObject.SetActive(on); }
    static void SetText(TextMesh mesh, string text) { if (mesh != null) mesh.text = text; }
    static void SetLabel(BitmapText label, string text, float size, float lineSpacing)
    {
        if (label == null)
            return;
        label.text = text;
        label.size = size;
        label.lineSpacing = lineSpacing;
        label.Refresh(true);
    }
    static string Number(int n) { return n.ToString(System.Globalization.CultureInfo.InvariantCulture); }
    public void ChooseStartScreen() { selectedLevel = GameState.level; ShowScreen(9); }
    public void RefreshCounters() { RefreshTimers(); }
    public void TryPressButton(Renderer button, int margin) {}
    public bool TryReleaseButton(Renderer button, int extraMargin, bool playSound) { return false; }
    public void EndRelease(bool handled, bool silent) {}
    partial void ShowMap(bool show);
    partial void MapInput();
    partial void RefreshTimers();
    partial void RefreshMapLabels();
    partial void HandleEntry();
    partial void ShowLinks(bool show);
    partial void UpdateLinks();
    partial void ShowCodeScreen(bool show);
    partial void UpdateCodeScreen();
    partial void ShowRequests(bool show);
    partial void UpdateRequests();
    partial void ShowReloadQuestion(bool show);
    partial void UpdateReloadQuestion();
}
