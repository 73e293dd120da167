using System;
using System.Globalization;
using QuarnEngine;

// One level button of a level-select screen: the level's data (its name) and the button's
// renderer, whose object carries the button's panel and, as second child, the star holder.
[Serializable]
public class PlainRecordD
{
    public QuarnEngine.Object levelObject;
    public Component visual;
}

// A screen of level buttons laid out in a scene, the alternative to the world map: locked
// levels are dimmed, each button shows its stars, a press shrinks it and a release on the same
// button starts its level through the loading scene. Touches wait while the settings panel asks
// its exit question.
public class LevelButton : MonoBehaviour
{
    public const int LockedEntries = 36;
    public const int SettingsQuestionState = 3;

    public SettingsPanel settingsPanel;
    public PlainRecordD[] entries = new PlainRecordD[0];
    public Transform pressedTransform;
    public bool unlockAll;
    public int pressedId = -1;
    public int touchMargin = 40;

    void Awake()
    {
        if (!GameState.loaded)
            GameState.Load();
    }

    void Start() { Layout(); }

    public bool IsLocked(int i) { return i + 1 > GameState.level && i < LockedEntries && !unlockAll; }

    static Renderer VisualOf(PlainRecordD e) { return e != null ? e.visual as Renderer : null; }

    public void Layout()
    {
        touchMargin = (int)Math.Round(touchMargin * ScreenUtil.GetUiScale(), MidpointRounding.ToEven);
        for (int i = 0; i < entries.Length; i++)
        {
            PlainRecordD e = entries[i];
            if (e == null || e.visual == null)
                continue;
            PanelMesh panel = e.visual.GetComponent<PanelMesh>();
            if (IsLocked(i) && panel != null)
            {
                Color c = panel.colorA;
                panel.colorA = new Color(c.r, c.g, c.b, 0.5f);
                panel.Build();
            }
            int stars = GameState.GetLevelStars(i);
            Transform t = e.visual.transform;
            if (t.childCount > 1 && t.GetChild(1).childCount > 2)
            {
                Transform holder = t.GetChild(1);
                for (int s = 0; s < 3; s++)
                {
                    Renderer r = holder.GetChild(s).GetComponent<Renderer>();
                    if (r != null)
                        r.enabled = s < stars;
                }
            }
        }
    }

    void Update()
    {
        if (settingsPanel != null && settingsPanel.state == SettingsQuestionState)
            return;
        if (Input.GetMouseButtonDown(0))
            foreach (PlainRecordD e in entries)
            {
                Renderer v = VisualOf(e);
                if (v != null && ScreenUtil.IsTouched(v))
                    Press(v);
            }
        if (!Input.GetMouseButtonUp(0))
            return;
        for (int i = 0; i < entries.Length; i++)
        {
            Renderer v = VisualOf(entries[i]);
            if (v == null || !ScreenUtil.IsTouchedAt(v, touchMargin, 1.0f) || v.gameObject.GetInstanceID() != pressedId)
                continue;
            if (IsLocked(i))
            {
                Release();
                return;
            }
            StartLevel(i);
        }
        Release();
    }

    // Hands level i + 1 to the level flow and leaves through the loading scene.
    public void StartLevel(int i)
    {
        ChooseLevel(i);
        DisplayBootstrap.LoadThroughLoadingScene(ProgramSettings.Current.gameScene);
    }

    public void ChooseLevel(int i)
    {
        GameState.levelJustWon = i + 1 == GameState.level;
        QuarnEngine.Object level = entries[i].levelObject;
        PlaySession.levelFileName = level != null ? level.name : "";
        PlaySession.levelLabel = (i + 1).ToString(CultureInfo.InvariantCulture);
        PlaySession.currentLevel = i + 1;
    }

    public void Press(Component visual)
    {
        pressedId = visual.gameObject.GetInstanceID();
        pressedTransform = visual.transform;
        pressedTransform.localScale = new Vector3(0.8f, 0.8f, 0.8f);
    }

    public void Release()
    {
        if (pressedTransform != null)
            pressedTransform.localScale = Vector3.one;
    }
}
