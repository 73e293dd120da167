// The ears of the scene: each update the listener hands its game object's world position,
// velocity and orientation to the kit as listener 0, and it moves the filters on its game
// object into the mix of every source that takes listener effects. The one enabled last is
// the listener sources measure their distance to. Main thread only.
#pragma once

#include "Runtime/Audio/AudioManager.h"

class AudioListener : public AudioBehaviour
{
    QUARN_DECLARE_OBJECT_CLASS(AudioListener, AudioBehaviour, 81, false)
    QUARN_DECLARE_OBJECT_SERIALIZE()
public:
    AudioListener(MemLabelId label, ObjectCreationMode mode) : AudioBehaviour(label, mode) {}
    ~AudioListener() override;

    void Update() override;
    void FixedUpdate() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    void ApplyFilters();
    void ReleaseFilters();
    void DoUpdate3D();

    const Vector3f& GetLastPosition() const { return m_LastPosition; }
    AudioListenerNode& GetListNode() { return m_Node; }
    int GetVelocityUpdateMode() const { return m_VelocityUpdateMode; }

private:
    Vector3f m_LastPosition = Vector3f::zero;
    int m_VelocityUpdateMode = 0;
    AudioListenerNode m_Node{this};
};

void RegisterClassCallbacks_AudioListener();
