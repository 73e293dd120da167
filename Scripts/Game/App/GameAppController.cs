using QuarnEngine;

// The game's application controller: the long-lived singleton of the start-up scene.
public partial class GameAppController : Singleton<GameBehaviour>
{
}
