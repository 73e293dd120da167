namespace QuarnEngine
{
    // Parameter classes of script messages that the scripting host checks signatures
    // against; the physics and network script API fill them in.
    public sealed class BitStream {}
    public struct NetworkMessageInfo {}
}
