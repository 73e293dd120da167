// One level's parameters and the progress counters of a level in play, as the level file
// stores them. A new object holds the values of a fresh level.
public class LevelSettings
{
    public string sourcePath = "";
    public int[] seeds = new int[] { 1 };
    public int[] pairGoal1 = new int[] { -1, -1, 0 };
    public int[] pairGoal2 = new int[] { -1, -1, 0 };
    public int[] pairGoal3 = new int[] { -1, -1, 0 };
    public int[] goalBandLow = new int[] { 1, 20, 40 };
    public int[] goalBandHigh = new int[] { 3, 40, 80 };
    public float[] goalBandFactor = new float[] { 1.0f, 0.4f, 0.25f };
    public int[] spareCounts1 = new int[3];
    public int[] spareCounts2 = new int[3];
    public int[] spareCounts3 = new int[3];
    public int formatVersion;
    public int width = 9;
    public int height = 9;
    public int colourCount = 6;
    public int seedCount = 1;
    public int moveLimit = 50;
    public int timeLimit;
    public int goalBandCount = 3;
    public float spawnChance = 0.25f;
    public int starScore1 = 1000;
    public int starScore2 = 2000;
    public int starScore3 = 5000;
    public int collectTarget;
    public int goalPieceTarget1;
    public int goalPieceTarget2;
    public int goalPieceTarget3;
    public int droppedItemLimit;
    public int createdTarget1;
    public int createdTarget2;
    public int createdTarget3;
    public int createdTarget4;
    public int createdTarget5;
    public int createdTarget6;
    public int movesUsed;
    public int timeUsed;
    public int score;
    public int collectedCount;
    public int goalPiecesCollected1;
    public int goalPiecesCollected2;
    public int goalPiecesCollected3;
    public int droppedItemCount;
    public int createdCount1;
    public int createdCount2;
    public int createdCount3;
    public int createdCount4;
    public int createdCount5;
    public int createdCount6;
    public int pairGoalCount1;
    public int pairGoalCount2;
    public int pairGoalCount3;
    public bool hudSwitch1;
    public bool hudSwitch2;
    public bool hudSwitch3;
}
