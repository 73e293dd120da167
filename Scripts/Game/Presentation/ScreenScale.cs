using System.Collections.Generic;
using QuarnEngine;

// Watches the screen size: when it changes (a rotation or a resize) the world scale is
// recomputed, every screen anchor of the scene is applied again, every panel holder fits
// its panel to the new height and the map's view fits its pages to the new screen. The height
// is watched as well as the width: a window resized in height alone moves the anchors at the
// bottom.
public class ScreenScale : MonoBehaviour
{
    public static List<ScreenAnchor> anchors = new List<ScreenAnchor>();
    public static int lastWidth;
    public static int lastHeight;

    public static void GetScale(ScreenAnchor anchor)
    {
        anchors.Add(anchor);
    }

    void Awake()
    {
        lastWidth = Screen.width;
        lastHeight = Screen.height;
        anchors.Clear();
    }

    void Start() {}

    void Update()
    {
        if (Screen.width == lastWidth && Screen.height == lastHeight)
            return;
        lastWidth = Screen.width;
        lastHeight = Screen.height;
        ScreenUtil.ComputeWorldScale();
        foreach (ScreenAnchor anchor in anchors)
            if (anchor != null)
                anchor.Apply();
        PanelHolder.FitAll();
        MapEpisodeView.FitView();
    }
}

// Resizes its object's mesh once, at start, to a size in screen pixels, about its centre.
public class ScaledMeshSprite : MonoBehaviour
{
    public int pixelSize = 500;
    public float preScaleA = 1.0f;
    public float preScaleB = 1.0f;
    public bool preScale;

    void Start()
    {
        if (preScale)
            ScreenUtil.ScaleMesh(transform, Vector3.one * preScaleA * preScaleB);
        float k = ScreenUtil.worldPerPixel * ScreenUtil.GetUiScale();
        MeshFilter filter = GetComponent<MeshFilter>();
        if (filter == null)
            return;
        Mesh mesh = filter.mesh;
        Vector3[] vertices = mesh.vertices;
        if (vertices.Length == 0)
            return;
        Vector3 c = Vector3.zero;
        foreach (Vector3 v in vertices)
            c += v;
        c /= vertices.Length;
        for (int i = 0; i < vertices.Length; i++)
            vertices[i] = (vertices[i] - c) * k * pixelSize + c;
        mesh.vertices = vertices;
    }
}

// Snaps its object's position to whole screen pixels of the main camera.
public class AtlasPositioner : MonoBehaviour
{
    public void Snap()
    {
        transform.position = PackedImage.SnapToPixel(transform.position);
    }

    // While enabled.
    void Start() { Snap(); }

    // Always, also on an object that starts disabled.
    void Awake() { Snap(); }
}

// Cuts a quad mesh short along x by a fraction: the fill of a bar. Vertices 0 and 1 form the
// moving edge, 2 and 3 the fixed one; the texture coordinates move with the edge.
public class MeshTint : MonoBehaviour
{
    public Vector3[] capturedVertices;
    public Vector3[] workVertices;
    public Vector2[] capturedUv;
    public Vector2[] workUv;
    public Mesh mesh;
    public float amount;
    public float appliedAmount;
    public bool initialised;

    public void Init()
    {
        mesh = GetComponent<MeshFilter>().mesh;
        capturedVertices = mesh.vertices;
        workVertices = mesh.vertices;
        capturedUv = mesh.uv;
        workUv = mesh.uv;
        initialised = true;
        Apply();
    }

    public void Apply()
    {
        if (!initialised)
        {
            Init();
            return;
        }
        if (amount == appliedAmount)
            return;
        amount = Mathf.Clamp01(amount);
        appliedAmount = amount;
        float cutX = Mathf.Abs(capturedVertices[0].x - capturedVertices[2].x) * amount;
        float cutU = Mathf.Abs(capturedUv[0].x - capturedUv[2].x) * amount;
        for (int i = 0; i < 2; i++)
        {
            workVertices[i] = new Vector3(capturedVertices[i].x - cutX, capturedVertices[i].y, capturedVertices[i].z);
            workUv[i] = new Vector2(capturedUv[i].x + cutU, capturedUv[i].y);
        }
        workVertices[2] = capturedVertices[2];
        workVertices[3] = capturedVertices[3];
        workUv[2] = capturedUv[2];
        workUv[3] = capturedUv[3];
        mesh.vertices = workVertices;
        mesh.uv = workUv;
    }
}
