using QuarnEngine;

namespace QuarnTests
{
    // Loops that the script API benchmark calls from native code: n calls each, with a result
    // kept so that nothing is optimised away.
    public static class ScriptApiBenchmarkLoops
    {
        public static int RandomRangeInt(int n)
        {
            int sum = 0;
            for (int i = 0; i < n; ++i)
                sum += QuarnEngine.Random.Range(0, 10);
            return sum;
        }

        public static float RandomValue(int n)
        {
            float sum = 0;
            for (int i = 0; i < n; ++i)
                sum += QuarnEngine.Random.value;
            return sum;
        }

        // Independent points, so the figure is the cost of one rotation rather than the
        // latency of a chain of them.
        public static float RotateVector(int n)
        {
            Quaternion q = new Quaternion(0.18257418f, 0.36514837f, 0.5477226f, 0.73029673f);
            float sum = 0;
            for (int i = 0; i < n; ++i)
                sum += (q * new Vector3(i, 2, 3)).x;
            return sum;
        }
    }
}
