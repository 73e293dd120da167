using System;
using System.Runtime.CompilerServices;
using QuarnEngine;

// Screen and layout helpers shared by the board, the HUD, the menus and the widgets. The game
// draws with one orthographic camera and places its flat elements in screen pixels: these
// helpers convert between pixels and world units (valid after ComputeWorldScale), test the
// pointer against objects, place objects at pixels by an anchor point, and change the meshes,
// materials and texts of small object trees. Mesh helpers always change the object's own copy
// of its mesh (MeshFilter.mesh), never a mesh that other objects share.
public static class ScreenUtil
{
    public static float bounceAmplitude = 0.2f;
    public static float bounceFrequency = 50.0f;
    public static float bounceDecay = 0.2f;
    public static Camera cachedCamera;
    public static float worldPerPixel = 1.0f;
    public static float uiScale = 1.0f;

    const int platformScalingUi = 11;

    public static Camera GetCamera()
    {
        if (cachedCamera == null)
            cachedCamera = Camera.main;
        return cachedCamera;
    }

    public static float GetWorldPerPixel() { return worldPerPixel; }

    public static void ComputeWorldScale()
    {
        float w = Screen.width;
        float h = Screen.height;
        Camera camera = GetCamera();
        float size = h > w ? 0.9f * GameState.worldScale : (float)(0.9 * h / w * GameState.worldScale);
        camera.orthographicSize = size;
        worldPerPixel = (float)((double)size * 2.0 / h * GameState.worldScale);
    }

    // A screen whose shorter side is under 640 pixels is drawn at the scale the scaling platform
    // uses (shorter side / 640): at 1.0 the board's nine 68-pixel columns alone are wider than a
    // 320-pixel screen. A screen that grows back to 640 returns to the stored 1.0.
    static bool scaledForSmallScreen;

    public static float GetUiScale()
    {
        int shorter = Mathf.Min(Screen.width, Screen.height);
        if ((int)Application.platform == platformScalingUi)
            uiScale = shorter / 640.0f;
        else if (shorter < 640)
        {
            uiScale = shorter / 640.0f;
            scaledForSmallScreen = true;
        }
        else if (scaledForSmallScreen)
        {
            uiScale = 1.0f;
            scaledForSmallScreen = false;
        }
        return uiScale;
    }

    static Vector3 CameraPosition() { return GetCamera().transform.position; }

    public static Vector3 WorldToPixel(Vector3 p)
    {
        Vector3 c = CameraPosition();
        double s = worldPerPixel;
        int halfW = Screen.width / 2, halfH = Screen.height / 2;
        return new Vector3((float)((p.x - c.x) / s + halfW), (float)((p.y - c.y) / s + halfH), p.z);
    }

    public static Vector3 PixelToWorld(Vector3 q)
    {
        Vector3 c = CameraPosition();
        double s = worldPerPixel;
        int halfW = Screen.width / 2, halfH = Screen.height / 2;
        return new Vector3((float)((q.x - halfW) * s + c.x), (float)((q.y - halfH) * s + c.y), q.z);
    }

    public static Vector3 ViewportToWorld(Vector3 v)
    {
        return PixelToWorld(new Vector3((float)((double)v.x * Screen.width), (float)((double)v.y * Screen.height), v.z));
    }

    public static Vector3 WorldToViewport(Vector3 p)
    {
        Vector3 q = WorldToPixel(p);
        return new Vector3((float)((double)q.x / Screen.width), (float)((double)q.y / Screen.height), p.z);
    }

    public static Vector3 SnapToPixel(Vector3 p)
    {
        Vector3 c = CameraPosition();
        double s = worldPerPixel;
        return new Vector3((float)(s * Mathf.Round((float)((p.x - c.x) / s)) + c.x),
                           (float)(s * Mathf.Round((float)((p.y - c.y) / s)) + c.y), p.z);
    }

    public static bool IsTouched(Renderer renderer) { return IsTouchedAt(renderer, 0, 1.0f); }

    public static bool IsTouchedAt(Renderer renderer, int margin, float scale)
    {
        if (renderer == null)
            return false;
        Camera camera = GetCamera();
        Bounds b = renderer.bounds;
        Vector3 lo = camera.WorldToScreenPoint(b.min);
        Vector3 hi = camera.WorldToScreenPoint(b.max);
        if (scale != 1.0f)
        {
            Vector3 m = camera.WorldToScreenPoint(b.center);
            float sx = (float)((double)(hi.x - lo.x) * scale), sy = (float)((double)(hi.y - lo.y) * scale);
            lo = new Vector3((float)(m.x - sx / 2.0), (float)(m.y - sy / 2.0), 0.0f);
            hi = new Vector3(lo.x + sx, lo.y + sy, 0.0f);
        }
        Vector3 pointer = Input.mousePosition;
        return lo.x - margin < pointer.x && lo.y - margin < pointer.y && pointer.x < hi.x + margin && pointer.y < hi.y + margin;
    }

    public static bool IsTouchedNear(Transform t, int margin, float halfWidth, float halfHeight, Vector3 screenOffset)
    {
        if (t == null)
            return false;
        Vector3 p = GetCamera().WorldToScreenPoint(t.position) + screenOffset;
        Vector3 pointer = Input.mousePosition;
        return p.x - halfWidth - margin < pointer.x && pointer.x < p.x + halfWidth + margin
            && p.y - halfHeight - margin < pointer.y && pointer.y < p.y + halfHeight + margin;
    }

    public static bool IsTouchedInRadius(Renderer renderer, float factor)
    {
        if (renderer == null)
            return false;
        Camera camera = GetCamera();
        Bounds b = renderer.bounds;
        Vector3 centre = camera.WorldToScreenPoint(b.center);
        Vector3 corner = camera.WorldToScreenPoint(b.max);
        Vector3 pointer = Input.mousePosition;
        float dx = pointer.x - centre.x, dy = pointer.y - centre.y;
        return Mathf.Sqrt(dx * dx + dy * dy) < factor * Mathf.Abs(corner.x - centre.x);
    }

    public static void PlaceAtPixel(Renderer renderer, Vector3 q) { PlaceAtPixel(renderer, q, 4, Vector2.zero); }

    public static void PlaceAtPixel(Renderer renderer, Vector3 q, int anchor) { PlaceAtPixel(renderer, q, anchor, Vector2.zero); }

    public static void PlaceAtPixel(Renderer renderer, Vector3 q, int anchor, Vector2 offset)
    {
        float scale = GetUiScale();
        Vector3 p = new Vector3(q.x + offset.x * scale, q.y + offset.y * scale, q.z);
        Transform t = renderer.transform;
        Bounds b = renderer.bounds;
        Vector3 d = t.position - b.center;
        d.z = 0.0f;
        Vector3 w = PixelToWorld(p) + d;
        Vector3 e = b.extents;
        switch (anchor)
        {
            case 0: w.x += e.x; w.y -= e.y; break;
            case 1: w.y -= e.y; break;
            case 2: w.x -= e.x; w.y -= e.y; break;
            case 3: w.x -= e.x; break;
            case 4: break;
            case 5: w.x += e.x; break;
            case 6: w.x += e.x; w.y += e.y; break;
            case 7: w.y += e.y; break;
            case 8: w.x -= e.x; w.y += e.y; break;
        }
        w.z = q.z;
        t.position = w;
    }

    public static void PlaceAtPixel(Transform t, Vector3 q, int anchor, Vector2 offset)
    {
        float scale = GetUiScale();
        t.position = PixelToWorld(new Vector3(q.x + offset.x * scale, q.y + offset.y * scale, q.z));
    }

    static Vector3 ViewportPixel(Vector3 v)
    {
        return new Vector3(Mathf.Round((float)((double)v.x * Screen.width)), Mathf.Round((float)((double)v.y * Screen.height)), v.z);
    }

    public static void PlaceAtViewport(Renderer renderer, Vector3 v) { PlaceAtPixel(renderer, ViewportPixel(v), 4, Vector2.zero); }

    public static void PlaceAtViewport(Renderer renderer, Vector3 v, int anchor) { PlaceAtPixel(renderer, ViewportPixel(v), anchor, Vector2.zero); }

    public static void PlaceAtViewport(Renderer renderer, Vector3 v, int anchor, Vector2 offset) { PlaceAtPixel(renderer, ViewportPixel(v), anchor, offset); }

    public static void PlaceAtViewport(Transform t, Vector3 v, int anchor, Vector2 offset) { PlaceAtPixel(t, ViewportPixel(v), anchor, offset); }

    public static void ScaleMesh(Transform t, Vector3 factor)
    {
        MeshFilter filter = t.GetComponent<MeshFilter>();
        if (filter == null)
            return;
        Mesh mesh = filter.mesh;
        Vector3[] vertices = mesh.vertices;
        for (int i = 0; i < vertices.Length; i++)
            vertices[i] = new Vector3(vertices[i].x * factor.x, vertices[i].y * factor.y, vertices[i].z * factor.z);
        mesh.vertices = vertices;
    }

    public static void ScaleMesh(Transform t, float x, float y, float z) { ScaleMesh(t, new Vector3(x, y, z)); }

    public static void ScaleMeshRecursive(Transform t, float x, float y, float z)
    {
        ScaleMesh(t, new Vector3(x, y, z));
        for (int i = 0; i < t.childCount; i++)
            ScaleMeshRecursive(t.GetChild(i), x, y, z);
    }

    // Fades run every frame over many meshes: the engine sets the alpha of the stored colours in
    // place. A mesh it leaves (not readable) and a runtime without the call go through the colour
    // array, copied out and back.
    static bool nativeAlpha = true;

    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern bool SetColourAlpha(Mesh mesh, float alpha);

    public static void SetMeshAlpha(Transform t, float alpha)
    {
        MeshFilter filter = t.GetComponent<MeshFilter>();
        if (filter == null)
            return;
        Mesh mesh = filter.mesh;
        if (nativeAlpha)
        {
            try
            {
                if (SetColourAlpha(mesh, alpha))
                    return;
            }
            catch (MissingMethodException)
            {
                nativeAlpha = false;
            }
        }
        Color[] colours = mesh.colors;
        for (int i = 0; i < colours.Length; i++)
            colours[i] = new Color(colours[i].r, colours[i].g, colours[i].b, alpha);
        mesh.colors = colours;
    }

    public static void SetMeshAlphaRecursive(Transform t, float alpha)
    {
        SetMeshAlpha(t, alpha);
        for (int i = 0; i < t.childCount; i++)
            SetMeshAlphaRecursive(t.GetChild(i), alpha);
    }

    public static void SetMeshAlphaOnChildren(Transform t, float alpha)
    {
        SetMeshAlpha(t, alpha);
        for (int i = 0; i < t.childCount; i++)
            SetMeshAlpha(t.GetChild(i), alpha);
    }

    public static void MarkMeshesDynamicRecursive(Transform t)
    {
        MeshFilter filter = t.GetComponent<MeshFilter>();
        if (filter != null)
            filter.mesh.MarkDynamic();
        for (int i = 0; i < t.childCount; i++)
            MarkMeshesDynamicRecursive(t.GetChild(i));
    }

    public static void SetMaterialOnChildren(Transform t, Material material)
    {
        if (t == null)
            return;
        Renderer own = t.GetComponent<Renderer>();
        if (own != null)
            own.material = material;
        for (int i = 0; i < t.childCount; i++)
        {
            Renderer r = t.GetChild(i).GetComponent<Renderer>();
            if (r != null)
                r.material = material;
        }
    }

    public static void SetTextOnChildren(TextMesh text, string value)
    {
        text.text = value;
        Transform t = text.transform;
        for (int i = 0; i < t.childCount; i++)
        {
            TextMesh child = t.GetChild(i).GetComponent<TextMesh>();
            if (child != null)
                child.text = value;
        }
    }

    // The label shows the string at once: its glyphs are rebuilt, not rewritten in place.
    public static void SetLabelText(BitmapText label, string value)
    {
        label.text = value;
        label.Refresh(true);
    }
}
