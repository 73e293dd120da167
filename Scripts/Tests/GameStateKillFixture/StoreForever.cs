using System;
using QuarnEngine;

namespace QuarnTests
{
    // Stores results and preferences without end, for a test that kills the player meanwhile.
    public class StoreForever
    {
        [Test]
        public static void StoreUntilKilled()
        {
            GameClock.Source = null;
            GameState.SaveLevelTable();
            Console.WriteLine("storing");
            Console.Out.Flush();
            for (int i = 0; ; i++)
            {
                GameState.SetLevelResult(i % GameState.levelCount, 1 + i % 3, i, false);
                GameState.coins = i;
                if (i % 20 == 0)
                {
                    GameState.SaveAll();
                    GameState.SavePreferences();
                }
            }
        }
    }
}
