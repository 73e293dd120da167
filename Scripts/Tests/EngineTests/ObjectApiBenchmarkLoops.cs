using QuarnEngine;

namespace QuarnTests
{
    // The managed halves of the object API benchmark (Benchmarks/Scripting/ObjectApiBenchmark):
    // each loop makes many calls on one game object, so a native caller enters C# once per batch.
    public static class ObjectApiBenchmarkLoops
    {
        static GameObject s_Object;
        static Transform s_Transform;

        // The benchmark's game object with a transform and one script component; its wrapper.
        public static GameObject Setup()
        {
            s_Object = new GameObject("Benchmarked");
            s_Object.AddComponent<Probe>();
            s_Transform = s_Object.transform;
            return s_Object;
        }

        public static float GetPosition(int count)
        {
            float sum = 0;
            for (int i = 0; i < count; i++)
                sum += s_Transform.position.x;
            return sum;
        }

        public static float SetPosition(int count)
        {
            Vector3 p = new Vector3(0, 2, 3);
            for (int i = 0; i < count; i++)
            {
                p.x = i;
                s_Transform.position = p;
            }
            return p.x;
        }

        public static int GetComponentOfT(int count)
        {
            int found = 0;
            for (int i = 0; i < count; i++)
                if ((object)s_Object.GetComponent<Probe>() != null)
                    found++;
            return found;
        }

        public static int SetActive(int count)
        {
            for (int i = 0; i < count; i++)
                s_Object.SetActive((i & 1) != 0);
            return count;
        }
    }
}
