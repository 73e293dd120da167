// The game's state between levels, in the least form the board reads: the sound and
// tutorial switches, the coin and reward meters and the view scale. Saving waits for the
// game's preferences layer.
public static class GameState
{
    public static int soundSetting;
    public static bool tutorialOn;
    public static int[] boostersA = new int[4];
    // The pre-level boosters A, B and C at indices 1-3.
    public static int[] boostersB = new int[4];
    public static int coinMeter = 1;
    public static int rewardMeter = 1;
    public static int coinsCollected;
    public static int coinLimit;
    public static int rewardsCollected;
    public static int rewardSet;
    public static bool showSwipeTrail = true;
    public static float viewScale = 1.0f;

    // The content version the server client and the download folder of levels share.
    public static string contentVersion = "v1";

    public static int coins;
    public static int dailyCycleDay;
    public static bool flagB;

    public static void AddPointsA50() { coinMeter += 50; }

    public static void AddPointsA200() { coinMeter += 200; }

    public static void AddPointsB40() { rewardMeter += 40; }

    // Kinds 0-3: one booster of that kind used (amount -1) or added; kind 4 keeps no count.
    public static void AddBoosterA(int kind, int amount)
    {
        if (kind >= 0 && kind <= 3)
            boostersA[kind] += amount;
    }

    // Indices 1-3 (pre-level boosters A, B, C): adds the amount, never below 0; any other
    // index changes nothing.
    public static void AddBoosterB(int index, int amount)
    {
        if (index < 1 || index > 3)
            return;
        boostersB[index] += amount;
        if (boostersB[index] < 0)
            boostersB[index] = 0;
    }

    public static void AddPointsB80()
    {
        rewardsCollected++;
        rewardMeter += 80;
    }

    public static void SetFlagB(bool value) { flagB = value; }

    public static void AdvanceDailyCycle() { dailyCycleDay++; }

    public static void AddCoinsUnclamped(int amount) { coins += amount; }

    // One move counted: both meters fall by one.
    public static void DecrementPoints()
    {
        coinMeter--;
        rewardMeter--;
    }
}
