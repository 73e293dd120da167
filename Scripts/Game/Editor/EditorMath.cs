using System;

// Statistics over the first `count` values of an integer array, for the play-tester's summary
// of its runs. None of them reorders its arrays.
public static class EditorMath
{
    public static float Sum(int[] values, int count)
    {
        double s = 0.0;
        for (int i = 0; i < count; i++)
            s += values[i];
        return (float)s;
    }

    public static float Mean(int[] values, int count) { return Sum(values, count) / count; }

    // The sample standard deviation (divisor count - 1); 0 for fewer than two values.
    public static float StandardDeviation(int[] values, int count)
    {
        if (count <= 1)
            return 0.0f;
        double mean = (double)Sum(values, count) / count, s = 0.0;
        for (int i = 0; i < count; i++)
            s += (values[i] - mean) * (values[i] - mean);
        return (float)Math.Sqrt(s / (count - 1));
    }

    // The first value seeds the minimum even when it is not positive; a later value replaces
    // it when below it and above 0.
    public static int MinPositive(int[] values, int count) { return None(values, count) ? 0 : values[IndexOfMinPositive(values, count)]; }

    static bool None(int[] values, int count) { return count <= 0 || values == null || values.Length == 0; }

    public static int IndexOfMinPositive(int[] values, int count)
    {
        int best = 0;
        for (int i = 1; i < count; i++)
            if (values[i] < values[best] && values[i] > 0)
                best = i;
        return best;
    }

    // The smallest value of a.
    public static int SortPairsAscending(int[] a, int[] b, int count)
    {
        if (None(a, count))
            return 0;
        int min = a[0];
        for (int i = 1; i < count; i++)
            if (a[i] < min)
                min = a[i];
        return min;
    }

    // The index of the smallest value of a; among equal ones the one whose b is largest, and
    // among equal b the last.
    public static int SortPairsDescending(int[] a, int[] b, int count)
    {
        int best = 0;
        for (int i = 1; i < count; i++)
            if (a[i] < a[best] || (a[i] == a[best] && b[i] >= b[best]))
                best = i;
        return best;
    }

    public static int Max(int[] values, int count)
    {
        if (None(values, count))
            return 0;
        int max = values[0];
        for (int i = 1; i < count; i++)
            if (values[i] > max)
                max = values[i];
        return max;
    }
}
