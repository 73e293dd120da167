using System;
using System.Collections;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

#pragma warning disable 169, 414, 649

namespace QuarnEngine
{
    // How a curve or clip continues past its ends.
    public enum WrapMode
    {
        Once = 1,
        Loop = 2,
        PingPong = 4,
        Default = 0,
        ClampForever = 8,
        Clamp = 1,
    }

    // Which playing states a new Play stops.
    public enum PlayMode
    {
        StopSameLayer = 0,
        StopAll = 4,
    }

    // Whether a queued clip waits for the others or starts at once.
    public enum QueueMode
    {
        CompleteOthers = 0,
        PlayNow = 2,
    }

    // The older play-mode values, passed on as they are.
    public enum AnimationPlayMode
    {
        Stop = 0,
        Queue = 1,
        Mix = 2,
    }

    public enum AnimationCullingType
    {
        AlwaysAnimate = 0,
        BasedOnRenderers = 1,
        BasedOnClipBounds = 2,
        BasedOnUserBounds = 3,
    }

    // The legacy animation component: named states over clips, played, blended and queued.
    public sealed class Animation : Behaviour, IEnumerable
    {
        public Animation() {}

        public extern AnimationClip clip
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern bool playAutomatically
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern WrapMode wrapMode
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public void Stop() { INTERNAL_CALL_Stop(this); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Stop(Animation self);

        public void Stop(string name) { Internal_StopByName(name); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Internal_StopByName(string name);

        public void Rewind(string name) { Internal_RewindByName(name); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Internal_RewindByName(string name);

        public void Rewind() { INTERNAL_CALL_Rewind(this); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Rewind(Animation self);

        public void Sample() { INTERNAL_CALL_Sample(this); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Sample(Animation self);

        public extern bool isPlaying { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern bool IsPlaying(string name);

        public AnimationState this[string name] { get { return GetState(name); } }

        public bool Play() { return Play(PlayMode.StopSameLayer); }

        public bool Play(PlayMode mode) { return PlayDefaultAnimation(mode); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern bool Play(string animation, PlayMode mode);

        public bool Play(string animation) { return Play(animation, PlayMode.StopSameLayer); }

        public bool Play(AnimationPlayMode mode) { return PlayDefaultAnimation((PlayMode)mode); }

        public bool Play(string animation, AnimationPlayMode mode) { return Play(animation, (PlayMode)mode); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void CrossFade(string animation, float fadeLength, PlayMode mode);

        public void CrossFade(string animation, float fadeLength) { CrossFade(animation, fadeLength, PlayMode.StopSameLayer); }

        public void CrossFade(string animation) { CrossFade(animation, 0.3f, PlayMode.StopSameLayer); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void Blend(string animation, float targetWeight, float fadeLength);

        public void Blend(string animation, float targetWeight) { Blend(animation, targetWeight, 0.3f); }

        public void Blend(string animation) { Blend(animation, 1.0f, 0.3f); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern AnimationState CrossFadeQueued(string animation, float fadeLength, QueueMode queue, PlayMode mode);

        public AnimationState CrossFadeQueued(string animation, float fadeLength, QueueMode queue)
        {
            return CrossFadeQueued(animation, fadeLength, queue, PlayMode.StopSameLayer);
        }

        public AnimationState CrossFadeQueued(string animation, float fadeLength)
        {
            return CrossFadeQueued(animation, fadeLength, QueueMode.CompleteOthers, PlayMode.StopSameLayer);
        }

        public AnimationState CrossFadeQueued(string animation)
        {
            return CrossFadeQueued(animation, 0.3f, QueueMode.CompleteOthers, PlayMode.StopSameLayer);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern AnimationState PlayQueued(string animation, QueueMode queue, PlayMode mode);

        public AnimationState PlayQueued(string animation, QueueMode queue) { return PlayQueued(animation, queue, PlayMode.StopSameLayer); }

        public AnimationState PlayQueued(string animation) { return PlayQueued(animation, QueueMode.CompleteOthers, PlayMode.StopSameLayer); }

        public void AddClip(AnimationClip clip, string newName) { AddClip(clip, newName, int.MinValue, int.MaxValue); }

        public void AddClip(AnimationClip clip, string newName, int firstFrame, int lastFrame) { AddClip(clip, newName, firstFrame, lastFrame, false); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void AddClip(AnimationClip clip, string newName, int firstFrame, int lastFrame, bool addLoopFrame);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void RemoveClip(AnimationClip clip);

        public void RemoveClip(string clipName) { RemoveClip2(clipName); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void RemoveClip2(string clipName);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern int GetClipCount();

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern bool PlayDefaultAnimation(PlayMode mode);

        public void SyncLayer(int layer) { INTERNAL_CALL_SyncLayer(this, layer); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_SyncLayer(Animation self, int layer);

        public IEnumerator GetEnumerator() { return new Enumerator(this); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal extern AnimationState GetState(string name);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal extern AnimationState GetStateAtIndex(int index);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal extern int GetStateCount();

        // The clip of the named state; null when no state has the name.
        public AnimationClip GetClip(string name)
        {
            AnimationState state = GetState(name);
            if (state)
                return state.clip;
            return null;
        }

        public extern bool animatePhysics
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern bool animateOnlyIfVisible
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern AnimationCullingType cullingType
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public Bounds localBounds
        {
            get { Bounds value; INTERNAL_get_localBounds(out value); return value; }
            set { INTERNAL_set_localBounds(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_get_localBounds(out Bounds value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_set_localBounds(ref Bounds value);

        // Steps through the states by index, from before the first.
        sealed class Enumerator : IEnumerator
        {
            Animation m_Outer;
            int m_CurrentIndex = -1;

            internal Enumerator(Animation outer) { m_Outer = outer; }

            public object Current { get { return m_Outer.GetStateAtIndex(m_CurrentIndex); } }

            public bool MoveNext()
            {
                int childCount = m_Outer.GetStateCount();
                m_CurrentIndex++;
                return m_CurrentIndex < childCount;
            }

            public void Reset() { m_CurrentIndex = -1; }
        }
    }

    // A playing state of an Animation, owned by the engine.
    public sealed class AnimationState : NativeReference
    {
        public extern AnimationClip clip { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    }

    // A clip of keyframed curves that animations play.
    public sealed class AnimationClip : Object
    {
        public AnimationClip() { Internal_CreateAnimationClip(this); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_CreateAnimationClip(AnimationClip self);

        public extern float length { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern float startTime { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern float stopTime { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public extern float frameRate
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SetCurve(string relativePath, Type type, string propertyName, AnimationCurve curve);

        public void EnsureQuaternionContinuity() { INTERNAL_CALL_EnsureQuaternionContinuity(this); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_EnsureQuaternionContinuity(AnimationClip self);

        public void ClearCurves() { INTERNAL_CALL_ClearCurves(this); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_ClearCurves(AnimationClip self);

        public extern WrapMode wrapMode
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void AddEvent(AnimationEvent evt);

        public Bounds localBounds
        {
            get { Bounds value; INTERNAL_get_localBounds(out value); return value; }
            set { INTERNAL_set_localBounds(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_get_localBounds(out Bounds value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_set_localBounds(ref Bounds value);
    }

    // An event of a clip. m_Ptr is the native event record; m_OwnsRecord is not 0 while this
    // object owns it, and the finaliser frees it then.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class AnimationEvent
    {
        internal IntPtr m_Ptr;
        int m_OwnsRecord;

        public AnimationEvent() {}

        ~AnimationEvent()
        {
            if (m_OwnsRecord != 0)
                Destroy();
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Destroy();
    }

    // A clip playing in an animator layer, with its weight. The engine fills the clip's instance
    // id (0 for none) where a native clip-instance address might stand: a record that scripts
    // copy and keep can outlive the clip, and an id that no longer resolves reads as null where
    // an address would point at freed memory.
    [StructLayout(LayoutKind.Sequential)]
    public struct AnimationInfo
    {
        int m_ClipInstanceID;
        float m_Weight;

        public AnimationClip clip
        {
            get { return m_ClipInstanceID != 0 ? ClipInstanceToScriptingObject(m_ClipInstanceID) : null; }
        }

        public float weight { get { return m_Weight; } }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern AnimationClip ClipInstanceToScriptingObject(int instanceID);
    }

    // The animator: here only the name hashes of states and parameters.
    public sealed class Animator : Behaviour
    {
        // The CRC-32 of the name's UTF-8 bytes as a signed int; 0 for null or empty.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int StringToHash(string name);
    }

    [StructLayout(LayoutKind.Sequential)]
    public struct AnimatorStateInfo
    {
        int m_Name;
        int m_Path;
        float m_NormalizedTime;
        float m_Length;
        int m_Tag;
        int m_Loop;

        public bool MatchesName(string name)
        {
            int hash = Animator.StringToHash(name);
            return hash == m_Name || hash == m_Path;
        }

        public int stateHash { get { return m_Path; } }
        public float normalizedTime { get { return m_NormalizedTime; } }
        public float length { get { return m_Length; } }
        public int tagHash { get { return m_Tag; } }

        public bool MatchesTag(string tag) { return Animator.StringToHash(tag) == m_Tag; }

        public bool loop { get { return m_Loop != 0; } }
    }

    [StructLayout(LayoutKind.Sequential)]
    public struct AnimatorTransitionInfo
    {
        int m_Name;
        int m_UserName;
        float m_NormalizedTime;

        public bool MatchesName(string name) { return Animator.StringToHash(name) == m_Name; }
        public bool MatchesUserName(string name) { return Animator.StringToHash(name) == m_UserName; }
        public int nameHash { get { return m_Name; } }
        public int userNameHash { get { return m_UserName; } }
        public float normalizedTime { get { return m_NormalizedTime; } }
    }
}
