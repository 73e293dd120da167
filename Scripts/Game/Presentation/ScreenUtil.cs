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
}
