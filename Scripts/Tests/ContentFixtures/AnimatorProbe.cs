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

namespace QuarnTests.Content
{
    // On a humanoid figure of the test bundle's Humanoid scene: counts its Animator's IK
    // callbacks (one per IK-pass layer and frame) and keeps the layer of the last.
    public class HumanoidProbe : QuarnEngine.MonoBehaviour
    {
        public int ikCalls;
        public int lastLayer = -1;

        void OnAnimatorIK(int layer)
        {
            ikCalls++;
            lastLayer = layer;
        }
    }
}
