using QuarnEngine;

// The screen measures the presentation shares: world units per screen pixel of the game camera
// and the UI scale of the current screen.
public static class ScreenUtil
{
    public const int androidPlatform = 11;

    // World units per screen pixel of the game camera (1 until computed).
    public static float worldPerPixel = 1.0f;

    // The UI scale factor (1; on Android the smaller screen side / 640).
    public static float GetUiScale()
    {
        if ((int)Application.platform == androidPlatform)
            return Mathf.Min(Screen.width, Screen.height) / 640.0f;
        return 1.0f;
    }

    // Sets the game camera's orthographic size for the screen and stores the world units per
    // screen pixel.
    public static void ComputeWorldScale()
    {
        Camera camera = Camera.main;
        if (camera == null)
            return;
        float size = Screen.height > Screen.width ? 0.9f * GameState.worldScale
                                                  : 0.9f * Screen.height / Screen.width * GameState.worldScale;
        camera.orthographicSize = size;
        worldPerPixel = 2 * size / Screen.height * GameState.worldScale;
    }

    // Multiplies every vertex of the object's mesh component-wise by the vector.
    public static void TintMesh(Transform target, Vector3 factor)
    {
        MeshFilter filter = target.GetComponent<MeshFilter>();
        if (filter == null)
            return;
        Mesh mesh = filter.mesh;
        Vector3[] vertices = mesh.vertices;
        for (int i = 0; i < vertices.Length; i++)
            vertices[i] = new Vector3(vertices[i].x * factor.x, vertices[i].y * factor.y, vertices[i].z * factor.z);
        mesh.vertices = vertices;
    }
}
