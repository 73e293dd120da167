using System;

// The elastic bounce of the pop components: s(t) = 1 − amplitude × cos(frequency × t) × e^(−t)
// in time units since the bounce's start. With the defaults (0.5, 7) a shown element starts at
// half size, overshoots to about 1.32 at t = π/7 and settles; past t = 3 it is set to 1.
public static class PopBounce
{
    public static float Scale(float amplitude, float frequency, float t)
    {
        return (float)(1.0 - amplitude * Math.Cos(frequency * t) * Math.Exp(-t));
    }
}
