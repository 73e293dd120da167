using QuarnEngine;

// The board step machine: 0 idle, 1 a timed step pending, 2 a cascade running one pass per frame.
public partial class Match3
{
    public int cascadeSteps;
    public bool wobbleActive;

    public void ScheduleStep(float time)
    {
        state = 1;
        stepTime = time;
    }

    public void ResetCascadeState()
    {
        if (playSession != null && Time.time < playSession.boardHoldUntil)
            return;
        if (wobbleActive)
            wobbleActive = false;
        cascadeSteps = 0;
        state = 2;
        settleTime = Time.time > motionStartTime ? Time.time : motionStartTime;
        for (int i = 0; i < slideToggles.Length; i++)
            slideToggles[i] = false;
        if (simulating)
            Step();
    }
}
