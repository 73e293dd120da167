using System;
using QuarnEngine;

// The intro scene's component: it frees memory, scales its artwork to the screen, starts its
// music, then waits for a tap (taken only after `skipAfter`) or for `continueAfter` to pass,
// and continues to the menu scene through the loading scene. It continues once: the scene
// change takes effect at the end of the frame, and the frames until then ask nothing again.
// Its two layout objects are screen anchors whose portrait offsets are the two sizes scaled to
// the screen.
public class SceneLoader : MonoBehaviour
{
    public Component content;
    public ScreenAnchor layoutA;
    public ScreenAnchor layoutB;
    public Vector3 touchStart;
    public float touchTime;
    public bool laidOut;
    public int screenWidth;
    public float startTime;
    public float skipAfter = 27.5f;
    public float continueAfter = 27.5f;
    public bool continued;

    public void Start()
    {
        GC.Collect();
        Resources.UnloadUnusedAssets();
        ArtDensity.ApplyToRenderers();
        GameState.SetFlagA(true);
        screenWidth = Screen.width;
        int longer = Math.Max(Screen.width, Screen.height), shorter = Math.Min(Screen.width, Screen.height);
        Layout(layoutA, shorter, longer);
        Layout(layoutB, shorter, longer);
        startTime = Time.time;
        if (GameState.musicSetting > 0)
        {
            AudioSource music = GetComponent<AudioSource>();
            if (music != null)
            {
                music.enabled = true;
                music.Play();
            }
        }
    }

    // The offsets follow the screen's size; the anchor scales them by the UI scale as well, so
    // that share is taken out here (on a screen drawn below a UI scale of 1 they were scaled twice).
    static void Layout(ScreenAnchor layout, int shorter, int longer)
    {
        if (layout == null)
            return;
        float ui = ScreenUtil.GetUiScale();
        layout.portraitOffsetX = Mathf.RoundToInt(shorter / 640.0f / ui * layout.portraitOffsetX);
        layout.portraitOffsetY = Mathf.RoundToInt(longer / 1136.0f / ui * layout.portraitOffsetY);
        layout.Apply();
    }

    public void Update()
    {
        float elapsed = Time.time - startTime;
        if (Screen.width != screenWidth)
        {
            screenWidth = Screen.width;
            laidOut = false;
        }
        if (!laidOut && content != null)
        {
            laidOut = true;
            content.transform.localScale = Vector3.one * (Screen.width / 1136.0f) / ScreenUtil.GetUiScale();
        }
        if (Input.GetMouseButtonDown(0))
        {
            touchStart = Input.mousePosition;
            touchTime = Time.time;
        }
        if (Input.GetMouseButtonUp(0))
        {
            if ((Input.mousePosition - touchStart).magnitude < 0.05f * Screen.width && Time.time - touchTime < 0.5f && elapsed > skipAfter)
                Continue();
        }
        if (elapsed > continueAfter)
            Continue();
    }

    public void Continue()
    {
        if (continued)
            return;
        continued = true;
        DisplayBootstrap.LoadThroughLoadingScene(ProgramSettings.Current.menuScene);
    }
}
