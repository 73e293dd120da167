using QuarnEngine;

// The in-game HUD. Least form: the board's calls land here; panels and buttons come later.
public class GameHud : MonoBehaviour
{
    // The booster hint element's anchor: the board moves it towards the camera while the
    // tutorial's booster step runs.
    public ScreenAnchor boosterHintAnchor;

    public void ResetBoosterButtons(float delay) {}

    public void HideBoosterButtons() {}

    // The HUD's refresh after an effect on the board has played, run by name.
    public const string delayedUpdateOperation = "InvokeDelayed";

    public void InvokeDelayed() {}
}
