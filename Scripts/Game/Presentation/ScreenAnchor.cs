using QuarnEngine;

// Keeps a flat element (a mesh with a renderer, a GUI text or a plain object) at a fixed place
// on the screen, with settings of its own for portrait and landscape screens (a square screen
// is landscape). Other components change the settings and call Apply again; the first
// application of an anchor also applies every anchor below it once.
public class ScreenAnchor : MonoBehaviour
{
    public ScreenAnchor[] childAnchors;
    public Transform followTarget;
    public int portraitAnchor;
    public int portraitOffsetX;
    public int portraitOffsetY;
    public Vector3 portraitPosition;
    public float portraitTurn;
    public bool portraitFlip;
    public int landscapeAnchor;
    public int landscapeOffsetX;
    public int landscapeOffsetY;
    public Vector3 landscapePosition;
    public float landscapeTurn;
    public bool landscapeFlip;
    public bool reapply = true;
    public Quaternion baseRotation;
    public Vector3 turnAxis = new Vector3(0.0f, 1.0f, 0.0f);
    public Vector3 flipAxis = new Vector3(0.0f, 0.0f, 1.0f);
    public bool hasGuiText;
    public bool hasRenderer;
    public bool applied;

    void Awake() { baseRotation = transform.rotation; }

    void Start()
    {
        hasGuiText = GetComponent<GUIText>() != null;
        hasRenderer = GetComponent<Renderer>() != null;
        if (reapply)
            ScreenScale.GetScale(this);
        childAnchors = GetComponentsInChildren<ScreenAnchor>();
        Apply();
    }

    // Re-applied when the component is switched on again.
    void OnEnable()
    {
        if (applied)
            Apply();
    }

    public void Apply()
    {
        if (!reapply && applied)
            return;
        bool portrait = Screen.height > Screen.width;
        int a = portrait ? portraitAnchor : landscapeAnchor;
        Vector2 offset = portrait ? new Vector2(portraitOffsetX, portraitOffsetY) : new Vector2(landscapeOffsetX, landscapeOffsetY);
        Vector3 v = portrait ? portraitPosition : landscapePosition;
        float turn = portrait ? portraitTurn : landscapeTurn;
        bool flip = portrait ? portraitFlip : landscapeFlip;
        if (hasRenderer)
        {
            Turn(turn, flip);
            ScreenUtil.PlaceAtViewport(GetComponent<Renderer>(), v, a, offset);
        }
        else if (hasGuiText)
        {
            transform.position = v;
            GetComponent<GUIText>().pixelOffset = offset;
        }
        else
        {
            Turn(turn, flip);
            ScreenUtil.PlaceAtViewport(transform, v, a, offset);
        }
        if (childAnchors != null)
            for (int i = 0; i < childAnchors.Length; i++)
            {
                ScreenAnchor c = childAnchors[i];
                if (c == null || c == this)
                    continue;
                if (!applied)
                    c.applied = false;
                c.Apply();
            }
        if (followTarget != null)
            transform.position = transform.position + followTarget.position;
        applied = true;
    }

    void Turn(float turn, bool flip)
    {
        transform.rotation = baseRotation;
        transform.Rotate(turnAxis, turn);
        if (flip)
            transform.Rotate(flipAxis, 180.0f);
    }
}
