// Channels (voices), channel groups, DSP units and 3D reverbs.
#include "Platform/AudioKit/Effects.h"
#include "Platform/AudioKit/KitInternal.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace AudioKit
{
namespace
{
constexpr size_t kEndedHandlesKept = 256; // ended handles stay invalid this long before reuse

VoiceImpl& Impl(Channel* c) { return *static_cast<VoiceImpl*>(c); }
GroupImpl& Impl(ChannelGroup* g) { return *static_cast<GroupImpl*>(g); }
DSPImpl& Impl(DSP* d) { return *static_cast<DSPImpl*>(d); }
ReverbImpl& Impl(Reverb3D* r) { return *static_cast<ReverbImpl*>(r); }

float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
float Length(const Vector& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

// Declares `v` and the lock guard in the calling method, so the kit lock is held until that method
// returns. EndVoice keeps ended voices allocated, which is why an ended handle can still be read
// here and answer kErrInvalidHandle.
#define VOICE_CALL                              \
    VoiceImpl& v = Impl(this);                  \
    std::lock_guard guard(v.system->lock);      \
    if (!v.active)                              \
        return kErrInvalidHandle;
} // namespace

// Hands out a voice with default settings on the master group, or null when the limit is reached
// and nothing may be taken over. The caller holds the kit lock. A larger priority number means
// less important: with two channels allowed, playing at 100 and 200, a request at 128 ends the one
// at 200; at 50 and 100 it gets null.
VoiceImpl* SystemImpl::AllocateVoice(int priority)
{
    int active = 0;
    VoiceImpl* victim = nullptr;
    for (VoiceImpl* v : voices)
        if (v->active)
        {
            ++active;
            // The strict comparison in the second half makes the first voice in the list win among
            // equals.
            if (v->priority >= priority && (!victim || v->priority > victim->priority))
                victim = v;
        }
    if (active >= maxChannels)
    {
        if (!victim)
            return nullptr;
        EndVoice(*victim);
    }
    VoiceImpl* v;
    // Handles are reused oldest first, and only once more than 256 have ended; up to then a new
    // voice is made. The one just taken over therefore goes to the back of the queue and is not
    // what the caller gets back.
    if (endedVoices.size() > kEndedHandlesKept)
    {
        v = endedVoices.front();
        endedVoices.pop_front();
        *v = VoiceImpl();
    }
    else
    {
        v = new VoiceImpl;
        voices.push_back(v);
    }
    v->system = this;
    v->active = true;
    v->group = master;
    // Playing a sound replaces this with the sound's own rate; a played DSP keeps the mixer's
    // rate.
    v->frequency = float(sampleRate);
    return v;
}

// Takes a voice out of play and queues its handle for reuse. A second call does nothing, which
// keeps a handle from entering the queue twice. The caller holds the kit lock.
void SystemImpl::EndVoice(VoiceImpl& v)
{
    if (!v.active)
        return;
    v.active = false;
    // The back pointers are cleared only where they still name this voice, so a link to another
    // voice survives.
    if (v.sound && v.sound->streamVoice == &v)
        v.sound->streamVoice = nullptr;
    if (v.dsp && v.dsp->playedBy == &v)
        v.dsp->playedBy = nullptr;
    // This pointer is borrowed, either from the sound (streams) or from ownDecoder (compressed
    // sounds), so it is dropped before the owned decoder is given up.
    v.decoder = nullptr;
    if (v.ownDecoder)
    {
        // Ownership moves into the deferred call; the voice keeps no pointer to the decoder.
        auto* d = v.ownDecoder.release();
        Defer([d] { delete d; });
    }
    v.endedAt = ++endCounter;
    endedVoices.push_back(&v);
}

// Refreshes the gain that distance gives a voice. It has to run after each change to the mode,
// position or distance limits, as the setters below do. The caller holds the kit lock.
void SystemImpl::Compute3D(VoiceImpl& v)
{
    if (!(v.mode & kMode3D))
    {
        v.distanceGain = 1.0f;
        return;
    }
    Vector d{v.position.x - listenerPosition.x, v.position.y - listenerPosition.y, v.position.z - listenerPosition.z};
    float distance = Length(d);
    v.distance = distance;
    float gain;
    // With the custom bit set but no callback installed, the inverse-distance rule below applies.
    if ((v.mode & kCustomRolloff3D) && rolloff)
        gain = rolloff(&v, distance); // on the caller's thread, inside the caller's kit call
    else
    {
        // Beyond maxDistance the gain stops falling. The rolloff scale stretches only the part
        // past minDistance: with minimum 1 and distance 4 the gain is 1/4 at scale 1, and at scale
        // 2 the distance counts as 1 + 3 * 2 = 7, giving 1/7.
        float clamped = std::min(distance, v.maxDistance);
        if (clamped > v.minDistance && rolloffScale != 1.0f)
            clamped = v.minDistance + (clamped - v.minDistance) * rolloffScale;
        // The tiny floor avoids dividing by zero when source and listener coincide. Distances
        // below the minimum give more than 1 here and are cut to 1 below.
        gain = v.minDistance / std::max(clamped, 0.000001f);
    }
    // A callback may answer infinity or NaN; both become silence, since Clamp would let a NaN
    // through.
    v.distanceGain = std::isfinite(gain) ? Clamp(gain, 0.0f, 1.0f) : 0.0f;
}

// Starts a sound on a voice chosen by the kit. Streams borrow the sound's single decoder,
// compressed sounds get a decoder for each voice, and other sounds play without one. After the
// argument check the caller's channel pointer is null unless the call succeeds.
Result System::playSound(int channelIndex, Sound* sound, bool paused, Channel** channel)
{
    SystemImpl& s = *static_cast<SystemImpl*>(this);
    std::unique_lock g(s.lock);
    if (Result r = s.Fault("playSound"))
        return r;
    if (!sound || !channel || channelIndex != -1)
        return kErrInvalidParam;
    *channel = nullptr;
    if (!s.initialised)
        return kErrUninitialized;
    auto* snd = static_cast<SoundImpl*>(sound);
    // The handle is only compared with the known sounds before this point, not read through, so
    // one that has left the list is refused without touching its memory.
    if (std::find(s.sounds.begin(), s.sounds.end(), snd) == s.sounds.end())
        return kErrInvalidHandle;
    // A stream plays on one channel at a time: a new play takes it over from the start, once
    // the mixer is out of its read callback.
    s.idle.wait(g, [&] { return snd->busy == 0; });
    // Ended before a voice is allocated, so its channel counts as free: replaying a stream with
    // every channel in use needs no other voice to give way.
    if (snd->stream && snd->streamVoice)
        s.EndVoice(*snd->streamVoice);
    // Voices with priority 0 to 127 are never taken over by this request.
    VoiceImpl* v = s.AllocateVoice(128);
    if (!v)
        return kErrChannelAlloc;
    v->sound = snd;
    v->mode = snd->mode;
    v->paused = paused;
    v->frequency = float(snd->rate);
    if (snd->stream)
    {
        snd->streamVoice = v;
        v->decoder = snd->decoder.get();
        // The shared decoder still stands where the previous play left it.
        v->decoder->Seek(0);
    }
    else if (snd->compressed)
    {
        // A decoder of its own lets one compressed sound play on several channels at different
        // positions.
        Result r = kOK;
        v->ownDecoder = OpenDecoder(MakeMemorySource(snd->encoded.data(), snd->encoded.size(), false), snd->type, false, nullptr, &r);
        // The voice decodes the kept bytes again; if they now decode to another layout than
        // the sound's (a raw layout given for bytes that read as something else), the mixer's
        // buffers, sized by the sound, would be overrun.
        if (v->ownDecoder && (v->ownDecoder->info.format != snd->format || v->ownDecoder->info.channels != snd->channels))
        {
            v->ownDecoder.reset();
            r = kErrFormat;
        }
        // Reached both when opening failed and when the layout differed; the voice is already
        // active, so it must be ended or it would hold a channel.
        if (!v->ownDecoder)
        {
            s.EndVoice(*v);
            return r;
        }
        v->decoder = v->ownDecoder.get();
    }
    // Needs the mode set above. A rolloff callback may be called from here, so it can see the
    // channel before the caller has received it.
    s.Compute3D(*v);
    *channel = v;
    return kOK;
}

// Plays a DSP unit as a sound source. A unit is either in one group's chain or on one channel, so
// it first leaves its chain and any channel it is playing on.
Result System::playDSP(int channelIndex, DSP* dsp, bool paused, Channel** channel)
{
    SystemImpl& s = *static_cast<SystemImpl*>(this);
    std::lock_guard g(s.lock);
    if (!dsp || !channel || channelIndex != -1)
        return kErrInvalidParam;
    *channel = nullptr;
    if (!s.initialised)
        return kErrUninitialized;
    auto* d = static_cast<DSPImpl*>(dsp);
    if (d->type == -1 || d->released)
        return kErrBadCommand;
    s.DetachDSP(d);
    if (d->playedBy)
        s.EndVoice(*d->playedBy);
    VoiceImpl* v = s.AllocateVoice(128);
    if (!v)
        return kErrChannelAlloc;
    v->dsp = d;
    // 2D makes the distance gain 1. The custom rolloff bit has no effect until setMode turns the
    // channel 3D; setMode leaves that bit alone, so the callback is then asked for the gain.
    v->mode = kLoopNormal | kMode2D | kCustomRolloff3D;
    v->paused = paused;
    d->playedBy = v;
    s.Compute3D(*v);
    *channel = v;
    return kOK;
}

Result Channel::setPaused(bool paused)
{
    VOICE_CALL
    v.paused = paused;
    return kOK;
}

Result Channel::getPaused(bool* paused)
{
    VOICE_CALL
    if (!paused)
        return kErrInvalidParam;
    *paused = v.paused;
    return kOK;
}

// Does its own check in place of VOICE_CALL because an ended handle must still write false to the
// caller, along with kErrInvalidHandle.
Result Channel::isPlaying(bool* playing)
{
    VoiceImpl& v = Impl(this);
    std::lock_guard guard(v.system->lock);
    if (!playing)
        return kErrInvalidParam;
    *playing = v.active;
    return v.active ? kOK : kErrInvalidHandle;
}

// Afterwards the handle is ended, so a second stop answers kErrInvalidHandle.
Result Channel::stop()
{
    VOICE_CALL
    v.system->EndVoice(v);
    return kOK;
}

// Joins the two halves into one 64-bit DSP clock value: high 1 and low 16 give 4294967312. A clock
// of 0 removes the delay, and getDelay likewise reports 0 for none. Only the two clock types are
// accepted; kDelayEndMS is refused.
Result Channel::setDelay(int type, unsigned high, unsigned low)
{
    VOICE_CALL
    uint64_t clock = uint64_t(high) << 32 | low;
    if (type == kDelayDSPClockStart)
    {
        v.startClock = clock;
        v.hasStart = clock != 0;
    }
    else if (type == kDelayDSPClockEnd)
    {
        v.endClock = clock;
        v.hasEnd = clock != 0;
    }
    else
        return kErrInvalidParam;
    return kOK;
}

Result Channel::getDelay(int type, unsigned* high, unsigned* low)
{
    VOICE_CALL
    if (!high || !low)
        return kErrInvalidParam;
    uint64_t clock;
    if (type == kDelayDSPClockStart)
        clock = v.hasStart ? v.startClock : 0;
    else if (type == kDelayDSPClockEnd)
        clock = v.hasEnd ? v.endClock : 0;
    else
        return kErrInvalidParam;
    *high = unsigned(clock >> 32);
    *low = unsigned(clock);
    return kOK;
}

// Converts the position to a frame, then either seeks the decoder or sets the index directly. The
// checks are written out because waiting on the mixer needs a lock that can be released, which
// VOICE_CALL's guard cannot do.
Result Channel::setPosition(unsigned position, unsigned unit)
{
    VoiceImpl& v = Impl(this);
    std::unique_lock guard(v.system->lock);
    if (!v.active)
        return kErrInvalidHandle;
    // A channel playing a DSP has no sound and so no position to set.
    if (!v.sound)
        return kErrBadCommand;
    SoundImpl& s = *v.sound;
    uint64_t frame;
    size_t frameBytes = size_t(BytesPerSample(s.format)) * size_t(s.channels);
    switch (unit)
    {
    case kUnitPCM: frame = position; break;
    // Widened before multiplying so long positions do not overflow: 1500 ms at 44100 Hz is frame
    // 66150.
    case kUnitMS: frame = uint64_t(position) * uint64_t(s.rate) / 1000; break;
    // Rounds down to a whole frame: with 16-bit stereo, 4 bytes a frame, byte 10 is frame 2.
    case kUnitPCMBytes: frame = position / frameBytes; break;
    default: return kErrInvalidParam;
    }
    // A frame count of 0 turns the range check off.
    if (s.frames && frame >= s.frames)
        return kErrInvalidParam;
    if (v.decoder)
    {
        // The wait gives up the lock, so another thread may stop the voice meanwhile. EndVoice
        // clears the decoder, hence the second look at `active` before it is used.
        v.system->idle.wait(guard, [&] { return !v.inCallback; });
        if (!v.active)
            return kErrInvalidHandle;
        if (!v.decoder->Seek(frame))
            return kErrFileCouldNotSeek;
        // Frames already decoded belong to the old place and are dropped. From here position_
        // counts from streamBase, and getPosition adds the two again.
        v.bufferStart = 0;
        v.bufferFrames = 0;
        v.decoderAtEnd = false;
        v.streamBase = frame;
        v.position_ = 0;
    }
    else
        v.position_ = double(frame);
    return kOK;
}

Result Channel::getPosition(unsigned* position, unsigned unit)
{
    VOICE_CALL
    if (!position)
        return kErrInvalidParam;
    // Unlike setPosition, a DSP channel is no error here: it reports 0.
    if (!v.sound)
    {
        *position = 0;
        return kOK;
    }
    SoundImpl& s = *v.sound;
    // Drops the fraction of a frame.
    uint64_t frame = uint64_t(v.position_);
    if (v.decoder)
    {
        frame += v.streamBase;
        // The count of a decoding voice may run past the sound's end, so it is wrapped: base 900
        // plus 250 played in a sound of 1000 frames is frame 150.
        if (s.frames)
            frame %= s.frames;
    }
    // Worked out in 64 bits and capped at the largest unsigned value, so an oversized position
    // does not wrap to a small one.
    uint64_t value;
    switch (unit)
    {
    case kUnitPCM: value = frame; break;
    case kUnitMS: value = s.rate ? frame * 1000 / uint64_t(s.rate) : 0; break;
    case kUnitPCMBytes: value = frame * uint64_t(BytesPerSample(s.format)) * uint64_t(s.channels); break;
    default: return kErrInvalidParam;
    }
    *position = unsigned(std::min<uint64_t>(value, 0xFFFFFFFFu));
    return kOK;
}

Result Channel::setChannelGroup(ChannelGroup* group)
{
    VOICE_CALL
    auto* g = static_cast<GroupImpl*>(group);
    // Null sends the channel back to the master group, so a voice is not left without one.
    v.group = g ? g : v.system->master;
    return kOK;
}

Result Channel::getChannelGroup(ChannelGroup** group)
{
    VOICE_CALL
    if (!group)
        return kErrInvalidParam;
    *group = v.group;
    return kOK;
}

Result Channel::setUserData(void* userData)
{
    VOICE_CALL
    v.userData = userData;
    return kOK;
}

Result Channel::getUserData(void** userData)
{
    VOICE_CALL
    if (!userData)
        return kErrInvalidParam;
    *userData = v.userData;
    return kOK;
}

// Gives null with kOK for a channel that plays a DSP.
Result Channel::getCurrentSound(Sound** sound)
{
    VOICE_CALL
    if (!sound)
        return kErrInvalidParam;
    *sound = v.sound;
    return kOK;
}

// Replaces the loop bits and the dimension bits separately, each only if the argument holds one of
// them, and ignores all others. A looping 3D channel (0x12) given kMode2D (0x8) becomes 0xA and
// still loops.
Result Channel::setMode(unsigned mode)
{
    VOICE_CALL
    constexpr unsigned kLoopBits = kLoopOff | kLoopNormal | kLoopBidi;
    constexpr unsigned kDimensionBits = kMode2D | kMode3D;
    if (mode & kLoopBits)
        v.mode = (v.mode & ~kLoopBits) | (mode & kLoopBits);
    if (mode & kDimensionBits)
        v.mode = (v.mode & ~kDimensionBits) | (mode & kDimensionBits);
    v.system->Compute3D(v);
    return kOK;
}

Result Channel::getMode(unsigned* mode)
{
    VOICE_CALL
    if (!mode)
        return kErrInvalidParam;
    *mode = v.mode;
    return kOK;
}

// Negative volumes become 0 and there is no upper limit. The finite test must come first, because
// std::max would hand a NaN back.
Result Channel::setVolume(float volume)
{
    VOICE_CALL
    if (!std::isfinite(volume))
        return kErrInvalidParam;
    v.volume = std::max(volume, 0.0f);
    return kOK;
}

Result Channel::getVolume(float* volume)
{
    VOICE_CALL
    if (!volume)
        return kErrInvalidParam;
    *volume = v.volume;
    return kOK;
}

// Negative rates become 0, so a channel cannot be made to run backwards through this call.
Result Channel::setFrequency(float frequency)
{
    VOICE_CALL
    if (!std::isfinite(frequency))
        return kErrInvalidParam;
    v.frequency = std::max(frequency, 0.0f);
    return kOK;
}

Result Channel::getFrequency(float* frequency)
{
    VOICE_CALL
    if (!frequency)
        return kErrInvalidParam;
    *frequency = v.frequency;
    return kOK;
}

Result Channel::setPan(float pan)
{
    VOICE_CALL
    if (!std::isfinite(pan))
        return kErrInvalidParam;
    v.pan = Clamp(pan, -1.0f, 1.0f);
    return kOK;
}

Result Channel::setMute(bool mute)
{
    VOICE_CALL
    v.mute = mute;
    return kOK;
}

// Lower numbers are harder to take over, as AllocateVoice ends the largest first.
Result Channel::setPriority(int priority)
{
    VOICE_CALL
    if (priority < 0 || priority > 256)
        return kErrInvalidParam;
    v.priority = priority;
    return kOK;
}

// A null argument keeps the old value, so either can be changed alone. The gain is refreshed even
// if both are null.
Result Channel::set3DAttributes(const Vector* position, const Vector* velocity)
{
    VOICE_CALL
    if (position)
        v.position = *position;
    if (velocity)
        v.velocity = *velocity;
    v.system->Compute3D(v);
    return kOK;
}

Result Channel::set3DMinMaxDistance(float minDistance, float maxDistance)
{
    // Written as negated comparisons so that a NaN, for which each comparison is false, is refused
    // too. The other range checks on floats below use the same form.
    VOICE_CALL
    if (!(minDistance >= 0) || !(maxDistance >= minDistance))
        return kErrInvalidParam;
    v.minDistance = minDistance;
    v.maxDistance = maxDistance;
    v.system->Compute3D(v);
    return kOK;
}

// The inner angle may equal but not exceed the outer one. These values do not enter the distance
// gain, so no refresh is needed.
Result Channel::set3DConeSettings(float insideAngle, float outsideAngle, float outsideVolume)
{
    VOICE_CALL
    if (!(insideAngle >= 0 && insideAngle <= 360 && outsideAngle >= insideAngle && outsideAngle <= 360 && outsideVolume >= 0 && outsideVolume <= 1))
        return kErrInvalidParam;
    v.coneInside = insideAngle;
    v.coneOutside = outsideAngle;
    v.coneOutsideVolume = outsideVolume;
    return kOK;
}

Result Channel::set3DConeOrientation(const Vector* orientation)
{
    VOICE_CALL
    if (!orientation)
        return kErrInvalidParam;
    v.coneOrientation = *orientation;
    return kOK;
}

Result Channel::set3DDopplerLevel(float level)
{
    VOICE_CALL
    if (!(level >= 0 && level <= 5))
        return kErrInvalidParam;
    v.dopplerLevel = level;
    return kOK;
}

Result Channel::set3DPanLevel(float level)
{
    VOICE_CALL
    if (!(level >= 0 && level <= 1))
        return kErrInvalidParam;
    v.panLevel = level;
    return kOK;
}

Result Channel::set3DSpread(float angle)
{
    VOICE_CALL
    if (!(angle >= 0 && angle <= 360))
        return kErrInvalidParam;
    v.spread = angle;
    return kOK;
}

Result Channel::setReverbProperties(const ReverbChannelProperties* properties)
{
    VOICE_CALL
    if (!properties)
        return kErrInvalidParam;
    // Only the room level is kept; the other fields are ignored.
    v.reverbRoom = properties->room;
    return kOK;
}

// Answers the gain stored by the last Compute3D and does not work it out anew.
Result Channel::getDistanceGain(float* gain)
{
    VOICE_CALL
    if (!gain)
        return kErrInvalidParam;
    *gain = v.distanceGain;
    return kOK;
}

// Channel groups.

void SystemImpl::ReleaseGroup(GroupImpl* g)
{
    // The master group takes in everything a released group leaves behind, so it cannot be
    // released itself. The caller holds the kit lock.
    if (g == master || g->released)
        return;
    g->released = true;
    // Subgroups are not released with their parent: they move under the master with their own
    // channels and DSPs.
    for (GroupImpl* child : g->children)
    {
        child->parent = master;
        master->children.push_back(child);
    }
    g->children.clear();
    if (g->parent)
    {
        // If the parent is the master, this is the list the subgroups have just joined; only the
        // released group is taken out.
        auto& siblings = g->parent->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), g), siblings.end());
        g->parent = nullptr;
    }
    for (VoiceImpl* v : voices)
        if (v->group == g)
            v->group = master;
    // The units outlive the group and still have to be released by whoever made them; only their
    // link to the chain is cut.
    for (DSPImpl* d : g->chain)
        d->chain = nullptr;
    g->chain.clear();
    groups.erase(std::remove(groups.begin(), groups.end(), g), groups.end());
    // The head unit belongs to the group and goes with it.
    Defer([g] {
        delete g->head;
        delete g;
    });
}

Result ChannelGroup::release()
{
    GroupImpl& g = Impl(this);
    std::lock_guard guard(g.system->lock);
    if (&g == g.system->master)
        return kErrBadCommand;
    g.system->ReleaseGroup(&g);
    return kOK;
}

// Moves a group under this one. A group has one parent, so it leaves the old one first; adding it
// again to the same parent puts it last.
Result ChannelGroup::addGroup(ChannelGroup* child)
{
    GroupImpl& g = Impl(this);
    std::lock_guard guard(g.system->lock);
    if (Result r = g.system->Fault("addGroup"))
        return r;
    auto* c = static_cast<GroupImpl*>(child);
    if (!c || c == g.system->master)
        return kErrInvalidParam;
    // The walk starts at this group, so adding a group to itself is refused as well as adding one
    // of its ancestors.
    for (GroupImpl* a = &g; a; a = a->parent)
        if (a == c)
            return kErrInvalidParam; // would make a cycle
    if (c->parent)
    {
        auto& siblings = c->parent->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), c), siblings.end());
    }
    c->parent = &g;
    // Undoes an earlier disconnectAll on the child's head unit.
    c->connected = true;
    g.children.push_back(c);
    return kOK;
}

Result ChannelGroup::getParentGroup(ChannelGroup** parent)
{
    GroupImpl& g = Impl(this);
    std::lock_guard guard(g.system->lock);
    if (!parent)
        return kErrInvalidParam;
    *parent = g.parent;
    return kOK;
}

// Keeps the group's list and the unit's back pointer in step, and does nothing for a unit in no
// chain. The caller holds the kit lock.
void SystemImpl::DetachDSP(DSPImpl* d)
{
    if (d->chain)
    {
        auto& c = d->chain->chain;
        c.erase(std::remove(c.begin(), c.end(), d), c.end());
        d->chain = nullptr;
    }
}

Result ChannelGroup::addDSP(DSP* dsp)
{
    GroupImpl& g = Impl(this);
    std::lock_guard guard(g.system->lock);
    auto* d = static_cast<DSPImpl*>(dsp);
    if (!d || d->type == -1 || d->released)
        return kErrInvalidParam;
    // Unlike playDSP, which pulls a unit out of its chain, this does not stop a unit that is
    // playing on a channel; the channel has to be stopped first.
    if (d->playedBy)
        return kErrBadCommand;
    // Without this a unit could stand in two chains, or twice in one. Adding it again to the same
    // group moves it to the end.
    g.system->DetachDSP(d);
    d->chain = &g;
    g.chain.push_back(d);
    return kOK;
}

// The unit returned belongs to the group and is gone once the group is released.
Result ChannelGroup::getDSPHead(DSP** dsp)
{
    GroupImpl& g = Impl(this);
    std::lock_guard guard(g.system->lock);
    if (!dsp)
        return kErrInvalidParam;
    *dsp = g.head;
    return kOK;
}

Result ChannelGroup::setVolume(float volume)
{
    GroupImpl& g = Impl(this);
    std::lock_guard guard(g.system->lock);
    if (Result r = g.system->Fault("groupSetVolume"))
        return r;
    if (!std::isfinite(volume))
        return kErrInvalidParam;
    g.volume = std::max(volume, 0.0f);
    return kOK;
}

Result ChannelGroup::getVolume(float* volume)
{
    GroupImpl& g = Impl(this);
    std::lock_guard guard(g.system->lock);
    if (!volume)
        return kErrInvalidParam;
    *volume = g.volume;
    return kOK;
}

Result ChannelGroup::getName(char* name, int length)
{
    GroupImpl& g = Impl(this);
    std::lock_guard guard(g.system->lock);
    if (!name || length <= 0)
        return kErrInvalidParam;
    // Cuts a long name to fit and ends it with a zero: "Music" into 4 bytes gives "Mus".
    std::snprintf(name, size_t(length), "%s", g.name.c_str());
    return kOK;
}

Result ChannelGroup::getNumGroups(int* count)
{
    GroupImpl& g = Impl(this);
    std::lock_guard guard(g.system->lock);
    if (!count)
        return kErrInvalidParam;
    *count = int(g.children.size());
    return kOK;
}

// Indexes shift when a group is added elsewhere or released, so they hold only until the next such
// change.
Result ChannelGroup::getGroup(int index, ChannelGroup** group)
{
    GroupImpl& g = Impl(this);
    std::lock_guard guard(g.system->lock);
    if (!group || index < 0 || size_t(index) >= g.children.size())
        return kErrInvalidParam;
    *group = g.children[size_t(index)];
    return kOK;
}

Result ChannelGroup::getNumDSPs(int* count)
{
    GroupImpl& g = Impl(this);
    std::lock_guard guard(g.system->lock);
    if (!count)
        return kErrInvalidParam;
    *count = int(g.chain.size());
    return kOK;
}

Result ChannelGroup::getDSP(int index, DSP** dsp)
{
    GroupImpl& g = Impl(this);
    std::lock_guard guard(g.system->lock);
    if (!dsp || index < 0 || size_t(index) >= g.chain.size())
        return kErrInvalidParam;
    *dsp = g.chain[size_t(index)];
    return kOK;
}

// DSP units.

void SystemImpl::ReleaseDSP(DSPImpl* d)
{
    // Takes the lock itself, unlike ReleaseGroup, because it must be able to let go of it while
    // waiting for the unit to fall idle.
    std::unique_lock g(lock);
    idle.wait(g, [&] { return d->busy == 0; });
    // Tested after the wait, since another thread may have released the unit during it.
    if (d->released)
        return;
    d->released = true;
    // Chain, channel and system list all drop their pointers before the unit is handed over for
    // deletion.
    DetachDSP(d);
    if (d->playedBy)
        EndVoice(*d->playedBy);
    dsps.erase(std::remove(dsps.begin(), dsps.end(), d), dsps.end());
    Defer([d] { delete d; });
}

Result DSP::release()
{
    DSPImpl& d = Impl(this);
    if (d.type == -1)
        return kErrBadCommand;
    d.system->ReleaseDSP(&d);
    return kOK;
}

// Takes the unit out of its chain but keeps it alive, so it can be added again. A unit in no
// chain, or of type -1, still gets kOK.
Result DSP::remove()
{
    DSPImpl& d = Impl(this);
    std::lock_guard guard(d.system->lock);
    if (Result r = d.system->Fault("dspRemove"))
        return r;
    if (d.type != -1)
        d.system->DetachDSP(&d);
    return kOK;
}

// Only the outputs flag has an effect. On a group's head unit it disconnects the whole group until
// addGroup connects it again; any other unit just leaves its chain.
Result DSP::disconnectAll(bool, bool outputs)
{
    DSPImpl& d = Impl(this);
    std::lock_guard guard(d.system->lock);
    if (!outputs)
        return kOK;
    if (d.headOf)
        d.headOf->connected = false;
    else
        d.system->DetachDSP(&d);
    return kOK;
}

Result DSP::setBypass(bool bypass)
{
    DSPImpl& d = Impl(this);
    std::lock_guard guard(d.system->lock);
    d.bypass = bypass;
    return kOK;
}

Result DSP::getBypass(bool* bypass)
{
    DSPImpl& d = Impl(this);
    std::lock_guard guard(d.system->lock);
    if (!bypass)
        return kErrInvalidParam;
    *bypass = d.bypass;
    return kOK;
}

Result DSP::setParameter(int index, float value)
{
    DSPImpl& d = Impl(this);
    std::lock_guard guard(d.system->lock);
    // Units without a built-in effect have no parameters to set.
    if (!d.effect)
        return kErrBadCommand;
    return d.effect->SetParameter(index, value) ? kOK : kErrInvalidParam;
}

Result DSP::getParameter(int index, float* value)
{
    DSPImpl& d = Impl(this);
    std::lock_guard guard(d.system->lock);
    if (!d.effect || !value)
        return kErrInvalidParam;
    return d.effect->GetParameter(index, value) ? kOK : kErrInvalidParam;
}

Result DSP::getUserData(void** userData)
{
    DSPImpl& d = Impl(this);
    if (!userData)
        return kErrInvalidParam;
    *userData = d.userData;
    return kOK;
}

Result DSP::setUserData(void* userData)
{
    Impl(this).userData = userData;
    return kOK;
}

Result DSP::getType(int* type)
{
    if (!type)
        return kErrInvalidParam;
    *type = Impl(this).type;
    return kOK;
}

// 3D reverbs.

Result Reverb3D::release()
{
    // The reverb leaves the system's list under the lock before its deletion is deferred, so code
    // that walks the list no longer meets it.
    ReverbImpl& r = Impl(this);
    std::lock_guard guard(r.system->lock);
    auto& list = r.system->reverbs;
    list.erase(std::remove(list.begin(), list.end(), &r), list.end());
    ReverbImpl* p = &r;
    r.system->Defer([p] { delete p; });
    return kOK;
}

Result Reverb3D::setProperties(const ReverbProperties* properties)
{
    ReverbImpl& r = Impl(this);
    std::lock_guard guard(r.system->lock);
    if (!properties)
        return kErrInvalidParam;
    // The whole record is copied; the caller's need not outlive the call.
    r.properties = *properties;
    return kOK;
}

Result Reverb3D::getProperties(ReverbProperties* properties)
{
    ReverbImpl& r = Impl(this);
    std::lock_guard guard(r.system->lock);
    if (!properties)
        return kErrInvalidParam;
    *properties = r.properties;
    return kOK;
}

Result Reverb3D::set3DAttributes(const Vector* position, float minDistance, float maxDistance)
{
    ReverbImpl& r = Impl(this);
    std::lock_guard guard(r.system->lock);
    // Null keeps the old position, so the distances can be changed alone.
    if (position)
        r.position = *position;
    if (!(minDistance >= 0) || !(maxDistance >= minDistance))
        return kErrInvalidParam;
    r.minDistance = minDistance;
    r.maxDistance = maxDistance;
    return kOK;
}

Result Reverb3D::setActive(bool active)
{
    ReverbImpl& r = Impl(this);
    std::lock_guard guard(r.system->lock);
    r.active = active;
    return kOK;
}

// Unlike the other getters, each output may be null and is then skipped.
Result Reverb3D::get3DAttributes(Vector* position, float* minDistance, float* maxDistance)
{
    ReverbImpl& r = Impl(this);
    std::lock_guard guard(r.system->lock);
    if (position)
        *position = r.position;
    if (minDistance)
        *minDistance = r.minDistance;
    if (maxDistance)
        *maxDistance = r.maxDistance;
    return kOK;
}

Result Reverb3D::getActive(bool* active)
{
    ReverbImpl& r = Impl(this);
    std::lock_guard guard(r.system->lock);
    if (!active)
        return kErrInvalidParam;
    *active = r.active;
    return kOK;
}
} // namespace AudioKit
