using QuarnEngine;

// The sound player of play: the board, the level flow, the HUD and board effects play their
// sounds through GameSoundPlayer.instance. The first game sound player to wake takes the slot;
// one that finds the slot's player destroyed (a reloaded game scene) takes it over.
public class GameSoundPlayer : SoundPlayer
{
    public new static GameSoundPlayer instance;

    public override void Register()
    {
        if (instance == null)
            instance = this;
    }
}
