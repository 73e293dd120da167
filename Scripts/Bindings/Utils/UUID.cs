using System;
using System.Text;

namespace Pexla.Utils
{
    // Identifier texts unique within the process: the current time in ticks, a counter and
    // random hexadecimal groups.
    public static class UUID
    {
        static readonly Random random = new Random();
        static long counter;
        static readonly object guard = new object();

        public static string Generate()
        {
            var sb = new StringBuilder(48);
            lock (guard)
            {
                sb.Append(DateTime.UtcNow.Ticks.ToString("x16"));
                sb.Append('-').Append((++counter).ToString("x8"));
                for (int i = 0; i < 2; ++i)
                    sb.Append('-').Append(random.Next(0x10000).ToString("x4"));
            }
            return sb.ToString();
        }
    }
}
