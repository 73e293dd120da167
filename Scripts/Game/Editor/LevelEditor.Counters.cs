using QuarnEngine;

// The counter strip along the top: 19 items, one per goal value, stepped up by a primary press
// and down by a secondary one; the targets are bounded again after every step.
public partial class LevelEditor
{
    public const int CounterCount = 19;

    public int GetSpecialTarget(int k)
    {
        switch (k)
        {
            case 0: return settings.specialTarget1;
            case 1: return settings.specialTarget2;
            case 2: return settings.specialTarget3;
            case 3: return settings.specialTarget4;
            case 4: return settings.specialTarget5;
            default: return settings.specialTarget6;
        }
    }

    public void SetSpecialTarget(int k, int v)
    {
        switch (k)
        {
            case 0: settings.specialTarget1 = v; break;
            case 1: settings.specialTarget2 = v; break;
            case 2: settings.specialTarget3 = v; break;
            case 3: settings.specialTarget4 = v; break;
            case 4: settings.specialTarget5 = v; break;
            default: settings.specialTarget6 = v; break;
        }
    }

    // Combination goal 0-2: (kind A, kind B, target).
    public int[] ComboGoal(int g)
    {
        int[] goal = g == 0 ? settings.comboGoal1 : g == 1 ? settings.comboGoal2 : settings.comboGoal3;
        if (goal == null || goal.Length < 3)
        {
            goal = new int[] { -1, -1, 0 };
            if (g == 0) settings.comboGoal1 = goal;
            else if (g == 1) settings.comboGoal2 = goal;
            else settings.comboGoal3 = goal;
        }
        return goal;
    }

    // Left Shift makes the ten-step of the special targets a single step.
    public bool fineStepOverride;

    int TenStep { get { return fineStepOverride || Input.GetKey(KeyCode.LeftShift) ? 1 : 10; } }

    public void StepCounter(int item, bool increase)
    {
        int d = increase ? 1 : -1;
        if (item >= 0 && item <= 2)
        {
            int kind = item == 0 ? 2 : item == 1 ? 1 : 3;
            SetItemTarget(kind, GetItemTarget(kind) + d);
        }
        else if (item >= 3 && item <= 8)
            SetSpecialTarget(item - 3, GetSpecialTarget(item - 3) + d * TenStep);
        else if (item >= 9 && item <= 14)
        {
            int[] goal = ComboGoal((item - 9) / 2);
            bool kindA = (item - 9) % 2 == 0;
            if (kindA)
            {
                goal[0] = Mathf.Clamp(goal[0] + d, -1, 2);
                if (increase && goal[2] <= 0)
                    goal[2] = 1;
                if (!increase && goal[0] == -1)
                    goal[1] = -1;
                RefreshGoalIcons();
            }
            else if (!increase || goal[0] > -1)
            {
                goal[1] = Mathf.Clamp(goal[1] + d, -1, 2);
                RefreshGoalIcons();
            }
        }
        else if (item >= 15 && item <= 17)
        {
            int[] goal = ComboGoal(item - 15);
            goal[2] = Mathf.Clamp(goal[2] + d, 0, maxGoalAmount);
        }
        else if (item == 18)
            settings.convertLimit = Mathf.Clamp(settings.convertLimit + d, 0, 10);
        ClampSettings();
    }

    public void ClampSettings()
    {
        settings.itemTarget1 = Mathf.Clamp(settings.itemTarget1, minCollectA, maxCollectTarget);
        settings.itemTarget2 = Mathf.Clamp(settings.itemTarget2, minCollectB, maxCollectTarget);
        settings.itemTarget3 = Mathf.Clamp(settings.itemTarget3, minCollectC, maxCollectTarget);
        for (int k = 0; k < 6; k++)
            SetSpecialTarget(k, Mathf.Clamp(GetSpecialTarget(k), 0, maxGoalTarget));
    }

    public void RefreshGoalIcons()
    {
        if (counterItems == null || counterItems.Length < 15)
            return;
        for (int item = 9; item <= 14; item++)
        {
            Transform t = counterItems[item];
            if (t == null)
                continue;
            int[] goal = ComboGoal((item - 9) / 2);
            int kind = (item - 9) % 2 == 0 ? goal[0] : goal[1];
            for (int i = 0; i < 3 && i < t.childCount; i++)
            {
                Renderer r = t.GetChild(i).GetComponent<Renderer>();
                if (r != null)
                    r.enabled = i == kind;
            }
        }
    }
}
