using System;
using QuarnEngine;

// The loading scene's overlay, and the one name through which every screen names the next
// scene: a leaver writes `nextScene` and loads the loading scene (LoadThroughLoadingScene).
// At start the overlay frees memory, loads the named scene additively in the background and
// turns its spinner in 30° steps; once the scene is in, it fades its panel out, gives the
// device its automatic rotation back and removes itself. It is the only loader of the next
// scene. A name the bundle has no scene for is reported once and loads nothing: the spinner
// keeps turning.
public class DisplayBootstrap : MonoBehaviour
{
    public static string nextScene = "";

    public const string TintProperty = ColorShiftEffect.tintProperty;
    public const string NoSceneError = "The loading scene has no next scene to load";
    public const string UnknownSceneError = "The loading scene's next scene is not in the bundle: ";

    // The scene names of the program settings that leavers use.
    public static string LoadingScene { get { return ProgramSettings.Current.loadingScene; } }
    public static string MapScene { get { return ProgramSettings.Current.mapScene; } }

    public PanelMesh panel;
    public Transform spinner;
    public Transform spokes;
    public Material tintMaterial;
    public AsyncOperation loadOperation;
    public float fadeDuration = 0.75f;
    public float nextStepTime;
    public float stepInterval = 0.1f;
    public bool loadDone;
    public float loadDoneTime;
    public Color panelColourA = new Color(0, 0, 0, 0);
    public Color panelColourB = new Color(0, 0, 0, 0);
    public bool spokesArranged;

    // Names the next scene and loads the loading scene, which loads it.
    public static void LoadThroughLoadingScene(string next)
    {
        nextScene = next;
        if (!Application.CanStreamedLevelBeLoaded(LoadingScene))
        {
            Debug.LogWarning("No scene " + LoadingScene + " to load " + next + " through");
            return;
        }
        Application.LoadLevel(LoadingScene);
    }

    public void Start()
    {
        GC.Collect();
        Resources.UnloadUnusedAssets();
        nextStepTime = Time.time + stepInterval;
        if (!string.IsNullOrEmpty(nextScene))
            BeginLoad();
        else
            Debug.LogError(NoSceneError);
        if (panel != null)
        {
            panelColourA = panel.colorA;
            panelColourB = panel.colorB;
        }
        if (tintMaterial != null)
            tintMaterial.SetColor(TintProperty, new Color(0.5f, 0.5f, 0.5f, 0.5f));
    }

    public void BeginLoad()
    {
        if (!Application.CanStreamedLevelBeLoaded(nextScene))
        {
            Debug.LogError(UnknownSceneError + nextScene);
            return;
        }
        loadOperation = Application.LoadLevelAdditiveAsync(nextScene);
    }

    public void Update()
    {
        float now = Time.time;
        if (!spokesArranged)
        {
            spokesArranged = true;
            if (spokes != null)
                for (int i = 0; i < spokes.childCount; i++)
                    spokes.GetChild(i).localRotation = Quaternion.Euler(0.0f, 0.0f, 30.0f * i);
        }
        if (!loadDone)
        {
            // The step time advances by the interval, so missed steps are caught up one a frame.
            if (now >= nextStepTime)
            {
                nextStepTime += stepInterval;
                if (spinner != null)
                    spinner.localRotation = Quaternion.Euler(0.0f, spinner.localEulerAngles.y + 30.0f, 0.0f);
            }
        }
        else
        {
            float a = Mathf.Lerp(1.1f, 0.0f, (now - loadDoneTime) / fadeDuration);
            panelColourA.a = a;
            panelColourB.a = a;
            if (panel != null)
            {
                panel.colorA = panelColourA;
                panel.colorB = panelColourB;
            }
            if (tintMaterial != null)
                tintMaterial.SetColor(TintProperty, new Color(0.5f, 0.5f, 0.5f, 0.5f * a));
            if (panel != null)
                panel.Build();
            if (now > loadDoneTime + fadeDuration + 1.0f)
            {
                enabled = false;
                RestoreRotation();
                if (panel != null)
                    Destroy(panel.gameObject);
                Destroy(gameObject);
                return;
            }
        }
        if (loadOperation != null && loadOperation.isDone && !loadDone)
        {
            loadDone = true;
            loadDoneTime = now;
        }
    }

    public static void RestoreRotation()
    {
        Screen.autorotateToLandscapeLeft = GameState.allowLandscapeLeft;
        Screen.autorotateToLandscapeRight = GameState.allowLandscapeRight;
        Screen.autorotateToPortraitUpsideDown = GameState.allowPortraitUpsideDown;
        Screen.autorotateToPortrait = GameState.allowPortrait;
        GameAppController.SetScreenOrientation(5);
    }

    public static void LockRotation()
    {
        Screen.autorotateToLandscapeLeft = false;
        Screen.autorotateToLandscapeRight = false;
        Screen.autorotateToPortraitUpsideDown = false;
        Screen.autorotateToPortrait = false;
    }
}
