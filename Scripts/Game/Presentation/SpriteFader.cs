using QuarnEngine;

// Flashes a counter's atlas sprite: a kick lifts its alpha through a damped spring that falls
// back to the alpha the sprite had at start, bounces once on it with half the speed and
// settles; then the component switches itself off. The level flow kicks it after a delay.
public class SpriteFader : MonoBehaviour
{
    public const string kickOperation = "KickNow";
    public const float kickImpulse = 10.0f;
    const float settledSpeed = 0.0001f;

    public AtlasSprite sprite;
    public float springVelocity;
    public float alpha;
    public float restAlpha;
    public float stiffness = 200.0f;
    public float damping = 2.0f;

    void Start()
    {
        sprite = GetComponent<AtlasSprite>();
        restAlpha = alpha = sprite != null ? sprite.alpha : 0.0f;
        // A kick that came before the first frame is kept rather than lost.
        if (springVelocity == 0.0f)
            enabled = false;
    }

    public void Kick(float impulse)
    {
        springVelocity += impulse;
        enabled = true;
    }

    public void KickNow() { Kick(kickImpulse); }

    public void FadeAfter(float delay) { Invoke(kickOperation, delay); }

    void Update() { Step(Time.deltaTime); }

    public void Step(float dt)
    {
        springVelocity += (restAlpha - alpha) * stiffness * dt;
        springVelocity -= springVelocity * damping * dt;
        alpha += springVelocity * dt;
        if (alpha < restAlpha)
        {
            alpha = restAlpha;
            springVelocity *= -0.5f;
        }
        if (sprite != null)
            sprite.SetAlpha(alpha);
        if (Mathf.Abs(springVelocity) < settledSpeed)
        {
            if (sprite != null)
                sprite.SetAlpha(restAlpha);
            enabled = false;
        }
    }
}
