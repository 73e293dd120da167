using System;

#pragma warning disable 169, 414, 649

namespace QuarnEngine
{
    // The managed twin of an engine object. The engine reads and writes the first two
    // instance fields directly: the engine object's instance id and its cached native
    // pointer (null until the wrapper is connected).
    public class Object
    {
        int m_InstanceID;
        IntPtr m_CachedPtr;
    }

    public class Camera : Behaviour {}
    public class Texture : Object {}
    public class RenderTexture : Texture {}
    public class GUIStyle {}
    public class AnimationCurve {}
    public class Gradient {}
    public class AnimationEvent {}
}
