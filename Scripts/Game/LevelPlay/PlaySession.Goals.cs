using System.Globalization;
using QuarnEngine;

// The level's goals: the board's reports counted, up to three goals shown in the HUD's goal
// slots (goal pieces fly to theirs), and the completion test that starts the end of the level.
public partial class PlaySession
{
    // The slot holder child of each goal icon (1-22); -1 selects nothing.
    static readonly int[] iconChild = { -1, 13, 19, 20, 21, 12, 10, 11, 24, 25, 8, 9, 22, 15, 16, 23, 18, 4, 2, 5, 1, 0, 3 };

    // Item goals take their slots in this order of kinds.
    static readonly int[] itemOrder = { 1, 0, 2 };

    public static int IconChild(int icon)
    {
        return icon >= 1 && icon < iconChild.Length ? iconChild[icon] : -1;
    }

    // The combination goal icons by kinds (A, B), B = -1 for a single special.
    static int ComboIcon(int a, int b)
    {
        if (a == 2 && b == -1) return 8;
        if (a == 2 && b == 2) return 9;
        if (a == 0 && b == 2) return 10;
        if (a == 1 && b == 2) return 11;
        if (a == 0 && b == -1) return 12;
        if (a == 0 && b == 0) return 13;
        if (a == 0 && b == 1) return 14;
        if (a == 1 && b == -1) return 15;
        if (a == 1 && b == 1) return 16;
        return 0;
    }

    // Goal slot s uses holder and label SlotHolderIndex(s): slot 0 the second, 1 the third, 2 the first.
    static int SlotHolderIndex(int slot) { return slot == 2 ? 0 : slot + 1; }

    public const string GoalRefreshStep = "RefreshGoals";
    public const string OverflowPrefix = "+";
    public const string OverflowSuffix = "";
    public const string CountSeparator = "/";

    public void CountGoalPiece(Match3.Int2 p)
    {
        settings.dropCount += 1;
        if (Simulating)
            return;
        if (settings.dropTarget > 0 && !dropStepPending && settings.dropCount < settings.dropTarget)
        {
            dropStepPending = true;
            Invoke(GoalRefreshStep, 1.5f + FallDelayAt(p));
        }
        LaunchGoalPiece(p);
    }

    public void CountGoalPieceAtEnd(Match3.Int2 p) { CountGoalPiece(p); }

    float FallDelayAt(Match3.Int2 p)
    {
        if (board == null || board.pieces == null || !board.IsInside(p))
            return 0.0f;
        return board.GetPiece(p).clearDelay;
    }

    public void RefreshGoals()
    {
        dropStepPending = false;
        LayoutGoals();
    }

    public void CountItem(int kind)
    {
        if (kind < 0 || kind > 2)
            return;
        settings.SetItemCount(kind, settings.GetItemCount(kind) + 1);
        if (Simulating)
            return;
        int v = itemSlot[kind];
        if (v >= 1 && v <= 3)
            FadeSlotLabel(v - 1, 1.325f);
        Invoke(GoalRefreshStep, 1.325f);
    }

    public void CountSpecialCreated(int kind)
    {
        if (kind >= 0 && kind <= 5)
        {
            int count = settings.GetSpecialCount(kind) + 1;
            settings.SetSpecialCount(kind, count);
            int target = settings.GetSpecialTarget(kind);
            if (target > 0 && count <= target && !Simulating)
            {
                FlashGoalSlot(specialSlot[kind], 0.15f);
                Invoke(GoalRefreshStep, 0.25f);
            }
        }
        specialsMade += 1;
    }

    public void CountComboGoal(int kindA, int kindB)
    {
        comboFlag = kindB >= 0 || kindA == 2;
        for (int g = 0; g < 3; g++)
        {
            int[] goal = settings.GetComboGoal(g);
            int a = goal[0], b = goal[1], target = goal[2];
            if (target <= 0)
                continue;
            bool match = (kindA == a && kindB == b) || (kindA == b && kindB == a) || ((kindA == a || kindB == a) && b == -1);
            if (!match)
                continue;
            int count = settings.GetComboCount(g) + 1;
            if (b == -1 && kindA == kindB)
                count += 1;
            if (count > target)
                count = target;
            settings.SetComboCount(g, count);
            if (!Simulating)
            {
                FlashGoalSlot(comboSlot[g], 0.25f);
                Invoke(GoalRefreshStep, 0.25f);
            }
        }
    }

    void FlashGoalSlot(int slot, float delay)
    {
        if (slot < 0 || slot > 2 || Time.time < slotFlashTime[slot])
            return;
        slotFlashTime[slot] = Time.time + 0.25f;
        FadeSlotLabel(slot, delay);
    }

    void FadeSlotLabel(int slot, float delay)
    {
        AtlasSprite label = goalSlotLabels[SlotHolderIndex(slot)];
        if (label == null)
            return;
        SpriteFader fader = label.GetComponent<SpriteFader>();
        if (fader != null)
            fader.FadeAfter(delay);
    }

    public float GetSpawnChance(int tier)
    {
        if (tier < 0)
            tier = 0;
        if (tier >= settings.spawnTierCount)
            return -1.0f;
        if (HasNoItemGoals())
            return (float)((double)settings.spawnTierWeight[0] * settings.spawnChance);
        if (tier > 2 || specialsMade <= settings.spawnTierFrom[tier])
            return -1.0f;
        if (specialsMade >= settings.spawnTierTo[tier])
            return 1.0f;
        return (float)((double)settings.spawnTierWeight[tier] * settings.spawnChance);
    }

    public int GetItemTarget(int kind) { return settings.GetItemTarget(kind); }

    public bool HasNoItemGoals()
    {
        return settings.itemTarget1 <= 0 && settings.itemTarget2 <= 0 && settings.itemTarget3 <= 0;
    }

    public int GetSpecialSlot(int kind) { return kind >= 0 && kind < 6 ? specialSlot[kind] : 0; }

    // The world position of the holder of slot v - 1 (v as stored in itemSlot).
    public Vector3 GetSlotPosition(int v)
    {
        if (v < 1 || v > 3)
            return Vector3.zero;
        Transform holder = goalSlots[SlotHolderIndex(v - 1)];
        return holder != null ? holder.position : Vector3.zero;
    }

    public Vector3 GetGoalIconPosition(int kind)
    {
        return kind >= 0 && kind < 3 ? GetSlotPosition(itemSlot[kind]) : Vector3.zero;
    }

    public void SetDropTarget(int n) { settings.dropTarget = n; }

    public void ClearGoalSlots()
    {
        for (int i = 0; i < goalSlots.Length; i++)
        {
            Transform holder = goalSlots[i];
            if (holder == null)
                continue;
            for (int c = 0; c < holder.childCount; c++)
                holder.GetChild(c).gameObject.SetActive(false);
        }
        if (Simulating)
            return;
        for (int i = 0; i < goalSlotLabels.Length; i++)
            if (goalSlotLabels[i] != null)
            {
                goalSlotLabels[i].SetText("");
                goalSlotLabels[i].Rebuild();
            }
        for (int i = 0; i < overflowLabels.Length; i++)
            if (overflowLabels[i] != null)
                overflowLabels[i].text = "";
    }

    public void LayoutGoals()
    {
        if (dropStepPending)
            return;
        ClearGoalSlots();
        LevelSettings s = settings;
        int slot = 0;
        itemSlot[0] = itemSlot[1] = itemSlot[2] = 0;
        for (int i = 0; i < 3; i++)
        {
            int kind = itemOrder[i];
            int target = s.GetItemTarget(kind);
            if (target <= 0)
                continue;
            ShowGoalSlot(slot, 5 + kind, s.GetItemCount(kind), target);
            itemSlot[kind] = slot + 1;
            slot++;
        }
        for (int kind = 0; kind < 6; kind++)
        {
            int target = s.GetSpecialTarget(kind);
            if (target <= 0)
                continue;
            ShowGoalSlot(slot, 17 + kind, Mathf.Min(s.GetSpecialCount(kind), target), target);
            specialSlot[kind] = slot;
            slot++;
        }
        for (int g = 0; g < 3; g++)
        {
            int[] goal = s.GetComboGoal(g);
            int icon = ComboIcon(goal[0], goal[1]);
            if (goal[2] <= 0 || icon == 0)
                continue;
            ShowGoalSlot(slot, icon, s.GetComboCount(g), goal[2]);
            comboSlot[g] = slot;
            slot++;
        }
        if (slot == 0 && s.dropTarget > 0)
        {
            int t = s.dropTarget, c = s.dropCount;
            if (t > 2)
                ShowGoalSlot(2, 4, Third(c, 2), Third(t, 2));
            ShowGoalSlot(0, 2, Third(c, 0), Third(t, 0));
            if (t > 1)
                ShowGoalSlot(1, 3, Third(c, 1), Third(t, 1));
        }
        bool editorLayout = board != null && board.editMode;
        if (s.dropTarget == 0 && !editorLayout)
        {
            if (!Simulating)
            {
                GameObject tick = ScoreTargetTick();
                if (tick != null)
                    tick.SetActive(true);
                if (scoreTargetLabel != null)
                {
                    scoreTargetLabel.gameObject.SetActive(true);
                    scoreTargetLabel.SetText(s.starScore1.ToString(CultureInfo.InvariantCulture));
                    scoreTargetLabel.Rebuild();
                }
            }
            scoreLevel = true;
        }
        else
        {
            if (scoreTargetLabel != null && !Simulating)
                scoreTargetLabel.gameObject.SetActive(false);
            scoreLevel = false;
        }
        if (Simulating)
            return;
        PlaceGoalSlots();
        if (!s.IsTimeLevel || s.timeUsed <= s.timeLimit)
            RefreshMovesLabel();
        CorrectForFirstComboGoal();
    }

    // Goal pieces in three parts: floor(n / 3) each, a remainder of 1 or 2 adds one to the
    // first part, a remainder of 2 one more to the second.
    public static int Third(int n, int part)
    {
        int q = n / 3, r = n % 3;
        if (part == 0)
            return q + (r >= 1 ? 1 : 0);
        if (part == 1)
            return q + (r == 2 ? 1 : 0);
        return q;
    }

    void PlaceGoalSlots()
    {
        LevelSettings s = settings;
        int d = (s.dropTarget == 2 ? 35 : 0) + (s.dropTarget > 29 ? 5 : 0);
        int w = slotTarget[0] > 9 || slotTarget[1] > 9 || slotTarget[2] > 9 ? 15 : 7;
        if (!slotLayoutDone)
        {
            for (int i = 0; i < goalSlots.Length; i++)
            {
                Transform holder = goalSlots[i];
                if (holder == null || holder.childCount == 0)
                    continue;
                ScreenAnchor tick = holder.GetChild(holder.childCount - 1).GetComponent<ScreenAnchor>();
                if (tick != null)
                {
                    tick.portraitOffsetX -= d;
                    tick.landscapeOffsetX -= d;
                }
            }
            slotLayoutDone = true;
        }
        PlaceSlot(2, 53 - d, 46 - d, 85 - d, 44 - d - w);
        PlaceSlot(0, 163 - d, 119 - d, 198 - d, 115 - d - w);
        PlaceSlot(1, 263 - d, 188 - d, 297 - d, 183 - d - w);
    }

    void PlaceSlot(int slot, int holderA, int holderB, int labelA, int labelB)
    {
        int h = SlotHolderIndex(slot);
        SetAnchorOffsets(goalSlots[h] != null ? goalSlots[h].GetComponent<ScreenAnchor>() : null, holderA, holderB);
        SetAnchorOffsets(goalSlotLabels[h] != null ? goalSlotLabels[h].GetComponent<ScreenAnchor>() : null, labelA, labelB);
    }

    static void SetAnchorOffsets(ScreenAnchor anchor, int a, int b)
    {
        if (anchor == null)
            return;
        anchor.portraitOffsetX = a;
        anchor.landscapeOffsetX = b;
        anchor.Apply();
    }

    void CorrectForFirstComboGoal()
    {
        int[] goal = settings.comboGoal1;
        int h = SlotHolderIndex(0);
        ScreenAnchor holder = goalSlots[h] != null ? goalSlots[h].GetComponent<ScreenAnchor>() : null;
        ScreenAnchor label = goalSlotLabels[h] != null ? goalSlotLabels[h].GetComponent<ScreenAnchor>() : null;
        if (holder == null || label == null)
            return;
        int a = goal[0], b = goal[1];
        if (a == 2 && b == 2)
        {
            holder.portraitOffsetX = 149;
            label.portraitOffsetX = 221;
        }
        else if (a == 0 && b == -1)
        {
            holder.portraitOffsetX = 149;
            holder.landscapeOffsetX = 115;
            holder.landscapeOffsetY = -57;
            label.portraitOffsetX = 195;
            label.landscapeOffsetX = 103;
        }
        else if ((a == 1 || a == 2) && b == -1)
        {
            holder.portraitOffsetX = 149;
            holder.landscapeOffsetX = a == 1 ? 115 : 110;
            label.portraitOffsetX = 195;
            label.landscapeOffsetX = 103;
        }
        else
            return;
        holder.Apply();
        label.Apply();
    }

    public void ShowGoalSlot(int slot, int icon, int count, int target)
    {
        if (slot >= 3)
        {
            if (Simulating)
                return;
            string text = OverflowPrefix + (slot - 2).ToString(CultureInfo.InvariantCulture) + OverflowSuffix;
            for (int i = 0; i < overflowLabels.Length; i++)
                if (overflowLabels[i] != null)
                    overflowLabels[i].text = text;
            return;
        }
        int child = IconChild(icon);
        if (child < 0)
            return;
        slotTarget[slot] = target;
        if (Simulating)
            return;
        int h = SlotHolderIndex(slot);
        AtlasSprite label = goalSlotLabels[h];
        if (label != null)
        {
            label.SetText(count.ToString(CultureInfo.InvariantCulture) + CountSeparator + target.ToString(CultureInfo.InvariantCulture));
            label.Rebuild();
        }
        Transform holder = goalSlots[h];
        if (holder == null)
            return;
        int last = holder.childCount - 1;
        for (int c = 0; c < holder.childCount; c++)
            holder.GetChild(c).gameObject.SetActive(c == child || (c == last && count >= target));
    }

    public static readonly Vector2[] flightOffsets = { new Vector2(-15, -10), new Vector2(-30, -10), new Vector2(-5, -10) };

    void LaunchGoalPiece(Match3.Int2 p)
    {
        if (flyingPiecePrefabs == null || flyingPiecePrefabs.Length == 0 || board == null)
            return;
        int i = flyingPieceIndex;
        flyingPieceIndex = flyingPieceIndex >= 2 ? 0 : flyingPieceIndex + 1;
        GameObject prefab = flyingPiecePrefabs[i % flyingPiecePrefabs.Length];
        if (prefab == null)
            return;
        Vector3 at = board.CellToWorld(p);
        at.z = 0.0028f;
        GameObject o = (GameObject)Instantiate(prefab, at, Quaternion.Euler(90, 180, 0));
        float delay = Mathf.Clamp(FallDelayAt(p) + 0.3f, 0.0f, 10000.0f);
        if (Time.time > pieceSoundTime && SoundOn)
        {
            pieceSoundTime = Time.time + pieceSoundGap;
            PlayClip(SoundNames.GoalPiece, 1.4f + delay);
        }
        FlyingEffect flight = o.GetComponent<FlyingEffect>();
        if (flight != null)
        {
            Transform holder = goalSlots[SlotHolderIndex(i)];
            Vector3 target = holder != null ? holder.position : Vector3.zero;
            float unit = ScreenUtil.worldPerPixel * ScreenUtil.GetUiScale();
            target += new Vector3(flightOffsets[i].x * unit, flightOffsets[i].y * unit, -0.5f);
            flight.Launch(target, Time.time + 0.5f + delay);
            FadeSlotLabel(i, 1.5f + delay);
        }
        PopRenderer pop = o.GetComponent<PopRenderer>();
        if (pop != null)
        {
            float d = delay;
            pop.hideDelay = d;
            if (Screen.width > Screen.height)
                d += 0.5f;
            pop.Invoke("Hide", 1.0f + d);
        }
        RendererTimer timer = o.GetComponent<RendererTimer>();
        if (timer != null)
        {
            timer.showTime = Time.time + 2.35f + delay;
            timer.enabled = true;
        }
    }

    public bool CheckGoalsComplete(bool force)
    {
        LevelSettings s = settings;
        bool met = GoalCountsMet();
        bool reached = s.score >= s.starScore1;
        // The benchmark's null flow answers the board and decides nothing.
        if (benchmarkNullFlow)
            return met && (!scoreLevel || reached);
        bool automatic = board != null && (board.simulating || board.autoPlay);
        if (met && !oddSpecialTargets && (!scoreLevel || reached) && !force)
        {
            if (!automatic)
            {
                if (s.movesAtGoal == -1)
                    s.movesAtGoal = s.movesUsed;
                goalsMetLatch = true;
                AnnounceGoalsReached();
                goalsMet = true;
                if (board != null)
                    board.BeginLevelEnd();
            }
            else if (s.score + (s.moveLimit - s.movesUsed) * 56 >= s.starScore1)
                ShowLevelComplete();
        }
        else if (met)
        {
            if (scoreLevel && !reached)
                met = false;
            else
            {
                if (!scoreLevel && !reached)
                    SetScore(s.starScore1);
                if (Simulating)
                    ShowLevelComplete();
                else
                {
                    AnnounceGoalsReached();
                    Invoke(EndStep, 1.35f);
                }
            }
        }
        if (!met && s.movesUsed >= s.moveLimit && s.moveLimit > 0 && !s.IsTimeLevel && !timeUp && !offerPending)
            ShowLevelFailed();
        // A simulated level shows no slots; its layout (the slots and the score-level flag)
        // changes only with its targets, at its start.
        if (!Simulating)
            LayoutGoals();
        return met;
    }

    // Every goal's counter at its target (a score level at its last move or second, no level
    // ended as finished, odd special targets only with the board's completion).
    bool GoalCountsMet()
    {
        LevelSettings s = settings;
        bool met = true;
        for (int k = 0; k < 6; k++)
            if (s.GetSpecialCount(k) < s.GetSpecialTarget(k))
                met = false;
        for (int k = 0; k < 3; k++)
            if (s.GetItemCount(k) < s.GetItemTarget(k))
                met = false;
        if (s.dropCount < s.dropTarget)
            met = false;
        for (int g = 0; g < 3; g++)
        {
            int[] goal = s.GetComboGoal(g);
            if (goal[0] > -1 && s.GetComboCount(g) < goal[2])
                met = false;
        }
        if (scoreLevel && (s.IsTimeLevel ? s.timeUsed < s.timeLimit : s.movesUsed < s.moveLimit))
            met = false;
        if (finished)
            met = false;
        if (oddSpecialTargets && (board == null || !board.completionFlag))
            met = false;
        return met;
    }

    public const string EndStep = "ShowLevelComplete";

    // The goal-met announcement, the first time the goals are met: the clock and the resume
    // marker stop, the banner and its clip come.
    void AnnounceGoalsReached()
    {
        if (board != null)
            board.hintTime = Time.time + 100.0f;
        if (endAnnounced || Simulating)
            return;
        endAnnounced = true;
        allowSave = false;
        SetResumeMarker(-1);
        if (banner != null)
        {
            if (oddSpecialTargets)
                banner.SetTexts(TextTable.Get(TextKeys.GoalsMetOddLine1), TextTable.Get(TextKeys.GoalsMetOddLine2));
            else
                banner.SetTexts(TextTable.Get(TextKeys.GoalsMetLine1), TextTable.Get(TextKeys.GoalsMetLine2));
        }
        if (SoundOn)
            PlayClip(SoundNames.GoalMet, 0.25f);
        if (banner != null)
        {
            banner.SetLayout(1.0f, 0.2f, 0.0f);
            banner.Show();
        }
    }
}
