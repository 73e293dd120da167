using System;
using System.Globalization;
using QuarnEngine;

// A component that sits on its parent's renderer bounds and follows a common scale.
public class MapNodeBase : MonoBehaviour
{
    public MeshAnimation animation;
    public Renderer parentRenderer;
    public Transform parentTransform;
    public bool followScale = true;
    public float baseScale = 1.0f;

    protected virtual void Start()
    {
        if (animation == null)
            animation = GetComponent<MeshAnimation>();
        Refresh(baseScale);
    }

    public virtual void Refresh(float s)
    {
        baseScale = s;
        if (followScale)
        {
            if (animation != null)
                animation.SetSpeed(s, false);
            transform.localScale = new Vector3(s, s, s);
        }
        if (parentTransform == null)
            parentTransform = transform.parent;
        if (parentTransform == null)
            return;
        if (parentRenderer == null)
            parentRenderer = parentTransform.GetComponent<Renderer>();
        if (parentRenderer != null)
        {
            Vector3 c = parentRenderer.bounds.center;
            transform.position = new Vector3(c.x, c.y, parentTransform.position.z - 0.2f);
        }
        else
        {
            Vector3 p = parentTransform.position;
            transform.position = new Vector3(p.x, p.y, p.z - 0.2f);
        }
    }
}

// One level button of a world-map page: its number, up to three stars, a friend's picture with
// a frame, the shrink on press and the damped bounce on release, and the selection of its
// level for play.
public class MapLevelNode : MapNodeBase
{
    public const string selectNotice = "Map node: level ";
    public const string analyticsWarning = "Map node: analytics failed: ";
    public const float bounceLength = 1.25f;

    public string levelDataName;
    public string friendId = "";
    public TextMesh numberText;
    public TextMesh[] numberOutlines;
    public BitmapText numberBitmap;
    public GameObject[] parts = new GameObject[5];
    public Vector2[] starOffsets = { new Vector2(-0.6f, 0.9f), new Vector2(0.0f, 1.1f), new Vector2(0.6f, 0.9f) };
    public UiSoundOverride soundOverride;
    public string[] friendIds;
    public Transform bounceTarget;
    public int positionInPage;
    public int levelNumber;
    public bool onMap;
    public bool pressed;
    public bool isCurrent;
    public float nodeScale = 1.0f;
    public Vector3 restScale = Vector3.one;
    public int touchMargin;
    public int friendCursor;
    public float nextFriendTime;
    public float pictureScale = 1.0f;
    public float bounceStart;

    // The rest scale is taken before the base's start refreshes the node with it.
    protected override void Start()
    {
        restScale = transform.localScale;
        base.Start();
        if (numberText != null && (numberOutlines == null || numberOutlines.Length == 0))
        {
            Transform t = numberText.transform;
            numberOutlines = new TextMesh[t.childCount];
            for (int i = 0; i < t.childCount; i++)
                numberOutlines[i] = t.GetChild(i).GetComponent<TextMesh>();
        }
        if (soundOverride == null)
            soundOverride = GetComponent<UiSoundOverride>();
    }

    // A node keeps the place its page gave it and its animation's speed: a refresh only scales
    // it, from its rest scale.
    public override void Refresh(float s) { transform.localScale = restScale * s; }

    GameObject Part(int i) { return parts != null && i < parts.Length ? parts[i] : null; }

    public void SetNumberText(string text)
    {
        if (numberText != null)
        {
            ScreenUtil.SetTextOnChildren(numberText, text);
            return;
        }
        if (numberBitmap == null)
            return;
        WorldMap map = WorldMap.Instance;
        if (map != null)
            numberBitmap.font = isCurrent && map.currentNumberFont != null ? map.currentNumberFont : map.numberFont;
        numberBitmap.text = text;
        numberBitmap.scaleX = numberBitmap.scaleY = text.Length <= 2 ? 1.0f : 0.9f;
        numberBitmap.Refresh(true);
    }

    public void ScaleNumber(float f)
    {
        if (numberText != null)
        {
            numberText.characterSize *= f;
            if (numberOutlines != null)
                foreach (TextMesh outline in numberOutlines)
                    if (outline != null)
                    {
                        outline.characterSize *= f;
                        Vector3 p = outline.transform.localPosition;
                        outline.transform.localPosition = new Vector3(p.x * f, p.y, p.z * f);
                    }
            return;
        }
        if (numberBitmap == null)
            return;
        numberBitmap.size *= f;
        Vector3 q = numberBitmap.transform.localPosition;
        numberBitmap.transform.localPosition = new Vector3(q.x, q.y, q.z * f);
        numberBitmap.Refresh(true);
    }

    public void ApplySize(float b)
    {
        ScreenUtil.ScaleMesh(transform, b, 1.0f, b);
        float k = Mathf.Sqrt(b);
        pictureScale = 0.48f * k;
        for (int i = 0; parts != null && i < parts.Length; i++)
        {
            GameObject part = parts[i];
            if (part == null)
                continue;
            Transform t = part.transform;
            Vector3 p = t.localPosition;
            if (i == 3 || i == 4)
            {
                float f = i == 3 ? 0.48f * k : 1.2f * k;
                ScreenUtil.ScaleMesh(t, f, f, f);
                float m = (k + b) / 2.0f;
                t.localPosition = new Vector3(p.x * m, p.y, p.z * m);
            }
            else
            {
                ScreenUtil.ScaleMesh(t, b, b, b);
                t.localPosition = new Vector3(p.x * b, p.y, p.z * b);
            }
        }
    }

    public void ShowStars(int k)
    {
        Renderer own = GetComponent<Renderer>();
        Vector3 c = transform.position;
        Vector3 max = own != null ? own.bounds.max : c;
        for (int i = 0; i < 3; i++)
        {
            GameObject part = Part(i);
            if (part == null)
                continue;
            if (i < k)
            {
                part.SetActive(true);
                float offset = starOffsets != null && i < starOffsets.Length ? starOffsets[i].x : 0.0f;
                Vector3 p = part.transform.position;
                part.transform.position = new Vector3(c.x + (max.x - c.x) * offset, p.y, p.z);
            }
            else
                part.SetActive(false);
        }
        RefreshFriend();
    }

    public void RefreshFriend()
    {
        GameAppController app = GameAppController.Instance;
        if (string.IsNullOrEmpty(friendId))
            friendId = app != null ? app.GetFriendsAtLevel(levelNumber - 1) : "";
        if (friendIds == null || friendIds.Length == 0)
            friendIds = app != null ? app.GetFriendIdsAtLevel(levelNumber - 1) : new string[0];
        GameObject picture = Part(3), frame = Part(4);
        if (!string.IsNullOrEmpty(friendId) && app != null)
        {
            SocialHub hub = SocialHub.Instance;
            ProfilePictureLoader hubLoader = hub != null ? hub.GetComponent<ProfilePictureLoader>() : null;
            if (hubLoader != null && !hubLoader.atlasLoaded)
            {
                Debug.Log("Map node: friend pictures not loaded, asking for them");
                hubLoader.Request();
                app.StartCoroutine(hubLoader.StartDownload(null));
            }
            if (app.pictureLoader != null && picture != null)
            {
                app.pictureLoader.BuildPictureQuad(picture, friendId, false);
                ScreenUtil.ScaleMesh(picture.transform, pictureScale, pictureScale, pictureScale);
            }
            if (picture != null)
                picture.SetActive(true);
            if (frame != null)
                frame.SetActive(true);
        }
        else if (picture != null && frame != null)
        {
            picture.SetActive(false);
            frame.SetActive(false);
        }
    }

    void Update()
    {
        if (friendIds != null && friendIds.Length >= 2 && Time.time > nextFriendTime)
        {
            if (friendCursor >= friendIds.Length)
                friendCursor = 0;
            friendId = friendIds[friendCursor];
            nextFriendTime = Time.time + 1.0f;
            RefreshFriend();
            friendCursor = (friendCursor + 1) % friendIds.Length;
        }
        if (bounceTarget != null)
            Bounce(Time.time - bounceStart);
    }

    // The release bounce at t seconds after the release.
    public void Bounce(float t)
    {
        if (t > bounceLength)
        {
            bounceTarget.localScale = restScale;
            bounceTarget = null;
            pressed = false;
            return;
        }
        float A = ScreenUtil.bounceAmplitude, w = ScreenUtil.bounceFrequency, s = ScreenUtil.bounceDecay;
        float factor = 1.0f - A * Mathf.Cos(w * t) * Mathf.Exp(-(t * t) / (s * s));
        bounceTarget.localScale = restScale * factor;
    }

    static WorldMap Map { get { return WorldMap.Instance; } }

    bool Inside(int margin) { return ScreenUtil.IsTouchedAt(GetComponent<Renderer>(), margin, 1.0f); }

    public bool IsPressedNow()
    {
        WorldMap map = Map;
        if (map != null && map.flipping)
            return false;
        if (Input.GetMouseButtonDown(0) && Inside(touchMargin))
            return true;
        return pressed && Input.GetMouseButton(0) && Inside(touchMargin + 20);
    }

    public float ScreenDistanceToTouch()
    {
        Renderer r = GetComponent<Renderer>();
        Vector3 centre = r != null ? r.bounds.center : transform.position;
        Vector3 p = ScreenUtil.GetCamera().WorldToScreenPoint(centre);
        Vector3 pointer = Input.mousePosition;
        p.z = 0.0f;
        pointer.z = 0.0f;
        return (p - pointer).magnitude;
    }

    public bool IsReleasedOn()
    {
        WorldMap map = Map;
        return pressed && (map == null || !map.dragging) && Inside(touchMargin + 20);
    }

    public void SetTouchMargin(int margin) { touchMargin = margin; }

    public void SetPressed(bool on)
    {
        UiSoundPlayer sounds = UiSoundPlayer.instance;
        if (on)
        {
            transform.localScale = restScale * 0.9f;
            pressed = true;
            bounceTarget = null;
            if (sounds != null)
                sounds.PlayFirst(soundOverride);
        }
        else if (pressed && bounceTarget == null)
        {
            transform.localScale = restScale;
            bounceStart = Time.time;
            bounceTarget = transform;
            if (sounds != null)
                sounds.PlaySecond(soundOverride);
        }
    }

    // Chooses this node's level for play; refused above the level reached.
    public bool Select()
    {
        Debug.Log(selectNotice + levelNumber.ToString(CultureInfo.InvariantCulture) + " at " + positionInPage.ToString(CultureInfo.InvariantCulture) +
                  ", reached " + GameState.level.ToString(CultureInfo.InvariantCulture));
        if (UiSoundPlayer.instance != null)
            UiSoundPlayer.instance.PlayThird(soundOverride);
        if (levelNumber > GameState.level)
            return false;
        VantrelGameAnalytics analytics = VantrelGameAnalytics.Instance;
        try
        {
            if (analytics != null)
                analytics.TrackLevelChosen(levelNumber);
        }
        catch (Exception e)
        {
            Debug.LogWarning(analyticsWarning + e.Message);
        }
        try
        {
            if (analytics != null)
                analytics.TrackLevelDataChosen(levelDataName);
        }
        catch (Exception e)
        {
            Debug.LogWarning(analyticsWarning + e.Message);
        }
        PlaySession.currentLevel = levelNumber;
        PlaySession.levelLabel = levelNumber.ToString(CultureInfo.InvariantCulture);
        GameState.levelJustWon = levelNumber == GameState.level;
        PlaySession.levelFileName = levelDataName;
        return true;
    }

    public void SetAlpha(float a)
    {
        ScreenUtil.SetMeshAlpha(transform, a);
        if (numberText != null)
        {
            SetTextAlpha(numberText, a);
            if (numberOutlines != null)
                foreach (TextMesh outline in numberOutlines)
                    if (outline != null)
                        SetTextAlpha(outline, a);
        }
        WorldMap map = Map;
        if (isCurrent && map != null && map.character != null)
            map.character.SetTimeScale(a);
    }

    static void SetTextAlpha(TextMesh text, float a)
    {
        Color c = text.color;
        text.color = new Color(c.r, c.g, c.b, a);
    }
}
