using QuarnEngine;

// The title scene's component: it loads the game state when nothing has, gives its five items
// a squeeze on touch-down and a decaying wobble after release, and loads the map scene a
// quarter of a second after the first item is released over itself. The other items only
// write a log line. A release forgets the pressed item, so a later release over it acts only
// after a new press.
public class TitleScreen : MonoBehaviour
{
    public const float LoadDelay = 0.25f;
    public const float InputLock = 0.125f;
    public const float WobbleTime = 1.25f;
    public static readonly string[] ItemNotices = { null, "Title item 2 released", "Title item 3 released", "Title item 4 released", "Title item 5 released" };

    public Component item1;
    public Component item2;
    public Component item3;
    public Component item4;
    public Component item5;
    public Transform pressedTransform;
    public Transform animatedTransform;
    public int state;
    public float inputBlockedUntil;
    public int pressedId = -1;
    public int touchMargin = 40;
    public float releaseTime;
    // The items' and the settings panel's captions with their keys (paired by index): each
    // takes its key's text from the text table when the scene starts (its fonts are read then).
    public BitmapText[] captionLabels;
    public string[] captionKeys;

    public void Awake()
    {
        if (!GameState.loaded)
            GameState.Load();
    }

    public void Start()
    {
        TextMeshFitter.SetLabelTexts(captionLabels, captionKeys);
        ArtDensity.ApplyToRenderers();
    }

    public void Update()
    {
        AnimateRelease();
        if (inputBlockedUntil < Time.time && state == 0)
            HandleInput();
    }

    // The pointer as the engine reports it (tests script it).
    protected virtual bool PointerWentDown() { return Input.GetMouseButtonDown(0); }

    protected virtual bool PointerWentUp() { return Input.GetMouseButtonUp(0); }

    protected virtual bool PointerOver(Component item, int margin) { return ScreenUtil.IsTouchedAt(item.GetComponent<Renderer>(), margin, 1.0f); }

    Component[] Items() { return new Component[] { item1, item2, item3, item4, item5 }; }

    void HandleInput()
    {
        Component[] items = Items();
        if (PointerWentDown())
            foreach (Component item in items)
                if (item != null && PointerOver(item, 0))
                    Press(item);
        if (PointerWentUp())
        {
            for (int i = 0; i < items.Length; i++)
                if (items[i] != null && IsReleasedOver(items[i]))
                {
                    if (i == 0)
                        Invoke("LoadMapScene", LoadDelay);
                    else
                        Debug.Log(ItemNotices[i]);
                    break;
                }
            Release();
        }
    }

    bool IsReleasedOver(Component item)
    {
        if (!PointerOver(item, touchMargin) || item.gameObject.GetInstanceID() != pressedId)
            return false;
        inputBlockedUntil = Time.time + InputLock;
        return true;
    }

    public void Press(Component item)
    {
        if (!item.gameObject.activeInHierarchy)
            return;
        pressedId = item.gameObject.GetInstanceID();
        pressedTransform = item.transform;
        if (pressedTransform == animatedTransform)
            animatedTransform = null;
        pressedTransform.localScale = new Vector3(0.8f, 1.0f, 0.8f);
    }

    public void Release()
    {
        pressedId = -1;
        if (pressedTransform == null)
            return;
        if (animatedTransform != null)
            animatedTransform.localScale = Vector3.one;
        releaseTime = Time.time;
        animatedTransform = pressedTransform;
        pressedTransform = null;
    }

    void AnimateRelease()
    {
        if (animatedTransform == null)
            return;
        float t = Time.time - releaseTime;
        float s = 1.0f - ScreenUtil.bounceAmplitude * Mathf.Cos(ScreenUtil.bounceFrequency * t) * Mathf.Exp(-(t * t) / (ScreenUtil.bounceDecay * ScreenUtil.bounceDecay));
        animatedTransform.localScale = new Vector3(s, s, s);
        if (t > WobbleTime)
        {
            animatedTransform.localScale = Vector3.one;
            animatedTransform = null;
        }
    }

    public virtual void LoadMapScene() { Application.LoadLevel(ProgramSettings.Current.mapScene); }
}
