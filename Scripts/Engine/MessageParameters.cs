namespace QuarnEngine
{
    // Parameter classes of script messages that the scripting host checks signatures
    // against; the physics and network script API fill them in.
    public class Collision2D {}
    public sealed class BitStream {}
    public struct NetworkMessageInfo {}
}
