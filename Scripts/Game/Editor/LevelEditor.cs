using QuarnEngine;

// The level editor built into the play scene, in its least form: disabled in the game scene,
// it takes back a level that ends while it is present (replay and next of the result panel
// need it there).
public class LevelEditor : MonoBehaviour
{
    public int levelsEnded;

    public void OnLevelEnded() { levelsEnded++; }
}
