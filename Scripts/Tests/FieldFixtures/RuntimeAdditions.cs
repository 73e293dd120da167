using System.Runtime.CompilerServices;

// The members that the scripting host adds to the runtime's System.Environment, declared as an
// assembly built against a core library that has them sees them: the runtime binds them by
// the class's full name.
namespace System
{
    public static class Environment
    {
        public static extern bool SocketSecurityEnabled { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static extern string EmbeddingHostName { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    }
}
