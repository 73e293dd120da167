using System.Runtime.CompilerServices;

namespace QuarnEngine
{
    // A component that can be switched on and off. Setting enabled runs the component's own
    // enable operation, which for a script sends its OnEnable or OnDisable.
    public class Behaviour : Component
    {
        public Behaviour() {}

        public extern bool enabled
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }
    }
}
