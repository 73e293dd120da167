using QuarnEngine;

// The loading scene's component, in its least form: the next scene's name that a leaver sets
// before it loads the loading scene. Without a loading scene in the bundle nothing is loaded
// and a warning says so.
public class DisplayBootstrap : MonoBehaviour
{
    public static string nextScene = "";

    public const string LoadingScene = "Loading";
    public const string MapScene = "Menu";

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
}
