using System.Collections;
using QuarnEngine;

// Saves the game state's preferences once at the end of a frame in which any of its keys
// changed, and on pause and quit, so a stored change is on disk by the end of its frame.
public sealed class PreferenceSaver : MonoBehaviour
{
    public const string objectName = "GameState preferences";

    bool waiting;

    // A saver on a hidden object that survives scene loads; none outside play.
    public static PreferenceSaver Create()
    {
        if (!Application.isPlaying)
            return null;
        GameObject holder = new GameObject(objectName);
        DontDestroyOnLoad(holder);
        return holder.AddComponent<PreferenceSaver>();
    }

    public void SaveAtFrameEnd()
    {
        if (waiting)
            return;
        waiting = true;
        StartCoroutine(SaveAtEnd());
    }

    IEnumerator SaveAtEnd()
    {
        yield return new WaitForEndOfFrame();
        waiting = false;
        GameState.SavePreferences();
    }

    void OnApplicationPause(bool paused)
    {
        if (paused)
            GameState.SavePreferences();
    }

    void OnApplicationQuit()
    {
        GameState.SavePreferences();
    }

    void OnDestroy()
    {
        GameState.SaverGone(this);
        GameState.SavePreferences();
    }
}
