using System.Text;

// One level's parameters and, in the same object, the live counters of the level in play, in
// the order the level file stores them. The level loader fills the parameters; the level flow
// resets the counters at every level start and keeps them during play. A new record is a move
// level of 50 moves on a 9 × 9 board of 6 colours, stars at 1000, 2000 and 5000, no goals but
// the score, and all three boosters allowed.
public class LevelSettings
{
    public string name = "";
    public int[] seeds;
    // Special-combination goals: special kind A (-1: the goal is off), kind B (-1: any single
    // special of kind A), target count.
    public int[] comboGoal1;
    public int[] comboGoal2;
    public int[] comboGoal3;
    // Item-spawn tiers, compared with the specials created in the level: lower bound
    // (exclusive), upper bound (the chance is 1 from it on) and weight (times spawnChance).
    public int[] spawnTierFrom;
    public int[] spawnTierTo;
    public float[] spawnTierWeight;
    // Three small tables of the level file, cleared at each level start; nothing reads them.
    public int[] extraTable1;
    public int[] extraTable2;
    public int[] extraTable3;
    public int formatTag;
    public int width;
    public int height;
    public int colourCount;
    public int seedCount;
    public int moveLimit;
    public int timeLimit;
    public int spawnTierCount;
    public float spawnChance;
    public int starScore1;
    public int starScore2;
    public int starScore3;
    public int dropTarget;
    public int itemTarget1;
    public int itemTarget2;
    public int itemTarget3;
    public int convertLimit;
    public int specialTarget1;
    public int specialTarget2;
    public int specialTarget3;
    public int specialTarget4;
    public int specialTarget5;
    public int specialTarget6;
    public int movesUsed;
    public int movesAtGoal;
    public int timeUsed;
    public int score;
    public int dropCount;
    public int itemCount1;
    public int itemCount2;
    public int itemCount3;
    public int convertCount;
    public int specialCount1;
    public int specialCount2;
    public int specialCount3;
    public int specialCount4;
    public int specialCount5;
    public int specialCount6;
    public int comboCount1;
    public int comboCount2;
    public int comboCount3;
    public bool boosterEnabled1;
    public bool boosterEnabled2;
    public bool boosterEnabled3;

    public LevelSettings()
    {
        boosterEnabled1 = true;
        boosterEnabled2 = true;
        boosterEnabled3 = true;
        ResetToDefaults();
    }

    // Every parameter back to its default, every array made afresh, every counter 0; the
    // booster flags stay as they are.
    public void ResetToDefaults()
    {
        name = "";
        seeds = new int[] { 1 };
        comboGoal1 = new int[] { -1, -1, 0 };
        comboGoal2 = new int[] { -1, -1, 0 };
        comboGoal3 = new int[] { -1, -1, 0 };
        spawnTierFrom = new int[] { 1, 20, 40 };
        spawnTierTo = new int[] { 3, 40, 80 };
        spawnTierWeight = new float[] { 1.0f, 0.4f, 0.25f };
        extraTable1 = new int[3];
        extraTable2 = new int[3];
        extraTable3 = new int[3];
        formatTag = 0;
        width = 9;
        height = 9;
        colourCount = 6;
        seedCount = 1;
        moveLimit = 50;
        timeLimit = 0;
        spawnTierCount = 3;
        spawnChance = 0.25f;
        starScore1 = 1000;
        starScore2 = 2000;
        starScore3 = 5000;
        dropTarget = 0;
        itemTarget1 = itemTarget2 = itemTarget3 = 0;
        convertLimit = 0;
        specialTarget1 = specialTarget2 = specialTarget3 = specialTarget4 = specialTarget5 = specialTarget6 = 0;
        movesUsed = movesAtGoal = timeUsed = score = dropCount = 0;
        itemCount1 = itemCount2 = itemCount3 = 0;
        convertCount = 0;
        specialCount1 = specialCount2 = specialCount3 = specialCount4 = specialCount5 = specialCount6 = 0;
        comboCount1 = comboCount2 = comboCount3 = 0;
    }

    public bool IsTimeLevel { get { return timeLimit > 0; } }

    // The item target and count of kind 0-2, 0 for any other kind.
    public int GetItemTarget(int kind)
    {
        switch (kind)
        {
            case 0: return itemTarget1;
            case 1: return itemTarget2;
            case 2: return itemTarget3;
        }
        return 0;
    }

    public int GetItemCount(int kind)
    {
        switch (kind)
        {
            case 0: return itemCount1;
            case 1: return itemCount2;
            case 2: return itemCount3;
        }
        return 0;
    }

    public void SetItemCount(int kind, int value)
    {
        switch (kind)
        {
            case 0: itemCount1 = value; break;
            case 1: itemCount2 = value; break;
            case 2: itemCount3 = value; break;
        }
    }

    public int GetSpecialTarget(int kind)
    {
        switch (kind)
        {
            case 0: return specialTarget1;
            case 1: return specialTarget2;
            case 2: return specialTarget3;
            case 3: return specialTarget4;
            case 4: return specialTarget5;
            case 5: return specialTarget6;
        }
        return 0;
    }

    public int GetSpecialCount(int kind)
    {
        switch (kind)
        {
            case 0: return specialCount1;
            case 1: return specialCount2;
            case 2: return specialCount3;
            case 3: return specialCount4;
            case 4: return specialCount5;
            case 5: return specialCount6;
        }
        return 0;
    }

    public void SetSpecialCount(int kind, int value)
    {
        switch (kind)
        {
            case 0: specialCount1 = value; break;
            case 1: specialCount2 = value; break;
            case 2: specialCount3 = value; break;
            case 3: specialCount4 = value; break;
            case 4: specialCount5 = value; break;
            case 5: specialCount6 = value; break;
        }
    }

    // The combination goal g (0-2) and its counter.
    public int[] GetComboGoal(int g)
    {
        switch (g)
        {
            case 0: return comboGoal1;
            case 1: return comboGoal2;
        }
        return comboGoal3;
    }

    public int GetComboCount(int g)
    {
        switch (g)
        {
            case 0: return comboCount1;
            case 1: return comboCount2;
        }
        return comboCount3;
    }

    public void SetComboCount(int g, int value)
    {
        switch (g)
        {
            case 0: comboCount1 = value; break;
            case 1: comboCount2 = value; break;
            default: comboCount3 = value; break;
        }
    }

    public const string PairSeparator = " / ";
    public const string LineEnd = "\n";
    public const string OffGoalEnd = " (off)";
    public const string DumpEnd = "--";

    // One line per goal pair, counter then target; a combination goal whose kind A is -1 shows
    // its counter only.
    public override string ToString()
    {
        StringBuilder s = new StringBuilder();
        Pair(s, "score", score, starScore1);
        Pair(s, "dropCount", dropCount, dropTarget);
        Pair(s, "movesUsed", movesUsed, moveLimit);
        Pair(s, "timeUsed", timeUsed, timeLimit);
        Pair(s, "itemCount1", itemCount1, itemTarget1);
        Pair(s, "itemCount2", itemCount2, itemTarget2);
        Pair(s, "itemCount3", itemCount3, itemTarget3);
        Pair(s, "convertCount", convertCount, convertLimit);
        for (int g = 0; g < 3; g++)
        {
            int[] goal = GetComboGoal(g);
            string label = "comboCount" + (g + 1);
            if (goal[0] > -1)
                Pair(s, label, GetComboCount(g), goal[2]);
            else
                s.Append(label).Append(": ").Append(GetComboCount(g)).Append(OffGoalEnd).Append(LineEnd);
        }
        for (int k = 0; k < 6; k++)
            Pair(s, "specialCount" + (k + 1), GetSpecialCount(k), GetSpecialTarget(k));
        s.Append(DumpEnd);
        return s.ToString();
    }

    static void Pair(StringBuilder s, string label, int counter, int target)
    {
        s.Append(label).Append(": ").Append(counter).Append(PairSeparator).Append(target).Append(LineEnd);
    }
}
