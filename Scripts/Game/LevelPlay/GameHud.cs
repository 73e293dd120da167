using QuarnEngine;

// The in-game HUD. Least form: the board's calls land here; panels and buttons come later.
public class GameHud : MonoBehaviour
{
    public void ResetBoosterButtons(float delay) {}

    public void HideBoosterButtons() {}
}
