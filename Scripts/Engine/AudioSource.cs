using System.Runtime.CompilerServices;

namespace QuarnEngine
{
    // A component that plays an AudioClip at its game object.
    public sealed class AudioSource : Behaviour
    {
        public extern float volume { [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern float time { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern AudioClip clip { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern bool isPlaying { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        // The delay counts samples at 44100 Hz (deprecated: use PlayDelayed).
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void Play(ulong delay);

        public void Play() { Play(0); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void Stop();

        public void Pause() { INTERNAL_CALL_Pause(this); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Pause(AudioSource self);
    }
}
