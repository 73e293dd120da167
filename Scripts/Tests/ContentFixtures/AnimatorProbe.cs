using QuarnEngine;

namespace QuarnTests.Content
{
    // On an Animator's object in the test bundle's Animator scene: counts the "Stepped" events
    // its Animator sends (Walk's event at 0.5 s) and keeps a clip to sample.
    public class AnimatorProbe : MonoBehaviour
    {
        public int steps;
        public AnimationClip sample;

        void Stepped()
        {
            steps++;
        }
    }

    // A float the Animator writes (the Animator scene's C).
    public class AnimatorValue : MonoBehaviour
    {
        public float value;
    }
}
