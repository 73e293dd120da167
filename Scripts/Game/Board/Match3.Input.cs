using QuarnEngine;

// The board's frame and the player's finger: the per-frame order (layout, input, animation,
// step, automatic play), selection of the piece under a press, the held touch made while the
// board is busy, the swap a drag names at release, and the hand-off of a release to the
// targeting boosters. A single touch is mouse button 0; screen points become positions
// through the main camera and WorldToCell.
public partial class Match3
{
    public bool releasePending;
    public float pendingTouchTime;
    public float selectionStartTime;
    public float selectionEndTime;
    public float selectionFadeTime = 0.5f;

    // The key that enters free-swap mode in the engine's editor.
    public const string freeSwapKey = "f";

    void Update()
    {
        if (boardRoot != null)
            anchorY = boardRoot.position.y;
        if (Screen.height != layoutScreenHeight && pieces != null && Camera.main != null)
        {
            LayoutBoard();
            EachPosition(RuleSteps.updateCellVisual);
            if (tutorialActive && tutorial != null)
                tutorial.Relayout();
            ShakePieces();
        }
        HandleInput();
        UpdateBoardAnimation();
        Step();
        AutoPlayTick();
    }

    // The selected piece leans toward a finger that is still down.
    void LateUpdate()
    {
        if (!simulating && Input.GetMouseButton(0))
            FollowPointer();
    }

    // The position under the pointer.
    Int2 PositionUnderPointer() { return WorldToCell(PointerWorld()); }

    Vector3 PointerWorld()
    {
        Camera camera = ScreenUtil.GetCamera();
        return camera.ScreenToWorldPoint(Input.mousePosition);
    }

    public void HandleInput()
    {
        if (simulating || autoPlay || inputLocked || levelEndStarted)
            return;
        float now = Time.time;
        if (waitForRefill)
        {
            if (now > refillWaitUntil)
            {
                waitForRefill = false;
                ResetCascadeState();
            }
            return;
        }
        if (Application.isEditor && Input.GetKeyDown(freeSwapKey))
            boosterMode = 4;
        if (Input.GetMouseButtonDown(1))
            InspectUnderPointer();
        switch (boosterMode)
        {
            case 0:
            case 4:
                SelectAndRelease(now);
                break;
            case 1:
            case 2:
            case 3:
                TargetBooster(now);
                break;
        }
    }

    // Editor aid: logs the piece and cell under the pointer; with left shift held, in the
    // level editor's view only, the piece becomes kind 20 (mid-level it would change a live
    // board outside its rules).
    void InspectUnderPointer() { InspectAt(PositionUnderPointer(), Input.GetKey(KeyCode.LeftShift)); }

    public void InspectAt(Int2 p, bool shiftHeld)
    {
        if (!IsInside(p))
            return;
        Piece piece = GetPiece(p);
        Debug.Log("Piece at " + p + ": colour " + (int)piece.colour + ", kind " + (int)piece.kind + ", scale " + piece.scale
            + "; " + GetCell(p));
        if (editMode && shiftHeld)
        {
            piece.kind = PieceKind.K20;
            UpdatePieceVisual(p, 0.0f);
        }
    }

    void SelectAndRelease(float now)
    {
        if ((Input.GetMouseButtonDown(0) || pressMissed) && !editorPaint && !editorErase && now > inputUnlockTime
            && (playSession == null || playSession.CanStillPlay()) && (boosterMode != 0 || !comboSequenceRunning))
        {
            Int2 p = PositionUnderPointer();
            if (IsInside(p) && CanMove(p))
            {
                pressMissed = false;
                MakeSelectionLook(p);
                if (boardReady)
                {
                    touchPending = false;
                    pendingTouch = new Int2(-1, -1);
                    selected = p;
                }
                else
                {
                    touchPending = true;
                    pendingTouch = p;
                    pendingTouchTime = now;
                }
            }
            else
                pressMissed = true;
        }
        TakeHeldTouch(now);
        if ((Input.GetMouseButtonUp(0) || releasePending) && now > inputUnlockTime)
        {
            pressMissed = false;
            if (boardReady && IsInside(selected))
                SwapFromDrag();
            else if (IsInside(selected))
                SendPieceToCell(selected, selected, false);
            releasePending = false;
            float fadeFrom = selectionStartTime + selectionFadeTime;
            selectionEndTime = now > fadeFrom ? now : fadeFrom;
            if (boosterMode == 4 && (!IsInside(selected) || !CanMove(selected)))
                boosterMode = 0;
        }
    }

    // A press made while the board was busy becomes the selection, released at once, in the
    // frame the board is ready again, unless it is older than `pendingTouchWindow`.
    public void TakeHeldTouch(float now)
    {
        if (!touchPending || !boardReady)
            return;
        if (now - pendingTouchTime < pendingTouchWindow)
        {
            releasePending = true;
            selected = pendingTouch.Copy();
        }
        touchPending = false;
        pendingTouch = new Int2(-1, -1);
    }

    // A line booster's tap one cell outside the board is pulled onto its edge.
    public static Int2 PullOntoEdge(Int2 p)
    {
        Int2 q = p.Copy();
        if (q.x == 9) q.x = 8;
        if (q.x == -1) q.x = 0;
        if (q.y == 9) q.y = 8;
        if (q.y == -1) q.y = 0;
        return q;
    }

    void TargetBooster(float now)
    {
        bool released = Input.GetMouseButtonUp(0) && now > inputUnlockTime;
        TargetBoosterWith(Input.GetKeyDown(KeyCode.Escape), released, released ? PositionUnderPointer() : null, now);
    }

    // Booster targeting in this frame: the back key cancels the booster, else a release at p
    // uses it there. A release in the frame of the cancel targets nothing: the booster is gone.
    public void TargetBoosterWith(bool escapeDown, bool released, Int2 p, float now)
    {
        if (escapeDown && now > inputUnlockTime)
        {
            if (hud != null)
            {
                hud.ResetBoosterButtons(1.35f);
                hud.HideBoosterButtons();
            }
            boosterMode = 0;
            return;
        }
        if (!(released && now > inputUnlockTime))
            return;
        bool used = false;
        if (boosterMode == 1)
        {
            if (IsInside(p) && !IsShielded(p) && !IsBlocked(p) && GetPiece(p).kind != PieceKind.Empty)
            {
                BoosterClearPieceAt(p);
                GameState.AddBoosterA(1, -1);
                used = true;
            }
        }
        else
        {
            p = PullOntoEdge(p);
            if (IsInside(p) && LineHasTarget(p, boosterMode == 2))
            {
                if (boosterMode == 2)
                {
                    BoosterClearColumn(p);
                    GameState.AddBoosterA(2, -1);
                }
                else
                {
                    BoosterClearRowFrom(p);
                    GameState.AddBoosterA(3, -1);
                }
                used = true;
            }
        }
        if (!used && hud != null)
            hud.ResetBoosterButtons(1.35f);
        boosterMode = 0;
    }

    // Whether one of the nine positions of the column (or row) through p is neither shielded
    // nor empty (kind 17).
    bool LineHasTarget(Int2 p, bool column)
    {
        for (int i = 0; i <= 8; i++)
        {
            Int2 q = column ? new Int2(p.x, i) : new Int2(i, p.y);
            if (!IsInside(q))
                continue;
            if (!IsShielded(q) && GetPiece(q).kind != PieceKind.Empty)
                return true;
        }
        return false;
    }

    public void SwapFromDrag()
    {
        comboSequenceRunning = false;
        keepSelectionAtSettle = false;
        for (int y = 0; y < height; y++)
            for (int x = 0; x < width; x++)
                pieces[x, y].clearDelay = 0.0f;
        moveResolved = false;
        blockerCleared = false;
        moveMade = false;
        boardReady = false;
        Vector3 pointer = PointerWorld();
        Vector3 from = CellToWorld(selected);
        bool allowed = AimDrag(new Vector3(pointer.x - from.x, pointer.y - from.y, 0.0f));
        if (allowed && tutorialActive && tutorial != null)
            allowed = tutorial.IsSwapAllowed(ref selected, ref swapTarget);
        if (allowed && IsInside(swapTarget) && CanMove(swapTarget))
        {
            if (GameState.soundSetting > 0)
                PlayClip(swapClip, 0.0f);
            SetMotionSpeed(selected, 3.0f);
            SetMotionSpeed(swapTarget, 3.0f);
            SwapPieces(selected, swapTarget);
            GetPiece(selected).movedBySwap = true;
            GetPiece(swapTarget).movedBySwap = true;
            // A ready board runs a cascade only for the settle the level clock's start asks
            // for; the swap's resolution settles the board as well, so the swap takes its
            // place (the cascade's end would forget the swap's target).
            if (state == 2)
                state = 0;
            ScheduleStep(Time.time + swapDuration * 0.25f);
            if (tutorialActive && tutorial != null)
                tutorial.Advance();
            return;
        }
        if (boosterMode == 4)
            boosterMode = 0;
        SendPieceToCell(selected, selected, false);
        SettleMove();
    }

    public const string swapClip = SoundNames.Swap;

    // Aims the swap by the drag d (world units, depth ignored): `swapTarget` becomes the
    // neighbour of `selected` in the drag's dominant direction (vertical on a tie) when the
    // drag is longer than `dragThreshold`, else `selected` itself. Answers whether it was.
    public bool AimDrag(Vector3 d)
    {
        swapTarget = selected.Copy();
        if (!(new Vector3(d.x, d.y, 0.0f).magnitude > dragThreshold))
            return false;
        if (Mathf.Abs(d.y) < Mathf.Abs(d.x))
        {
            lastDragHorizontal = true;
            swapTarget.x += d.x > 0 ? 1 : -1;
        }
        else
        {
            lastDragHorizontal = false;
            swapTarget.y += d.y > 0 ? 1 : -1;
        }
        return true;
    }

    void SetMotionSpeed(Int2 p, float factor)
    {
        PieceMotion motion = GetPieceMotion(p);
        if (motion != null)
            motion.speedFactor = factor;
    }

    void MakeSelectionLook(Int2 p) { ShowSelectionLook(p); }

}
