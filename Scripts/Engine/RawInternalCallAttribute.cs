using System;

namespace QuarnEngine
{
    // Marks an internal call whose body returns at once: it never blocks, waits or takes a
    // lock (raising a managed exception is allowed). The engine registers such calls so that
    // the runtime enters them without switching the thread's GC mode, which costs more than
    // the body of a random draw or a key test.
    [AttributeUsage(AttributeTargets.Method | AttributeTargets.Property, AllowMultiple = false)]
    sealed class RawInternalCallAttribute : Attribute {}
}
