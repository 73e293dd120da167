// An audio clip: sound data loaded from a serialized file, a part of a streamed resource file,
// a download (played once it is complete, or while it arrives), or samples a script generates
// through callbacks. It turns that source into kit sounds through the audio manager, hands
// paused channels to the sources that play it, and lets scripts read and write its samples as
// floats. Sound creation may run on the loading thread. A clip fed by a download holds a
// reference to it until the clip is destroyed, so the mixer never reads a freed download.
#pragma once

#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Serialize/ResourceImageSlots.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

class AudioSource;
class WWW;

class AudioClip : public NamedObject
{
    QUARN_DECLARE_OBJECT_CLASS(AudioClip, NamedObject, 83, false)
    QUARN_DECLARE_OBJECT_SERIALIZE()
public:
    enum LoadType : int32_t
    {
        kDecompressOnLoad = 0,
        kCompressedInMemory = 1,
        kStreamFromDisc = 2,
    };

    AudioClip(MemLabelId label, ObjectCreationMode mode);
    ~AudioClip() override;

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void AwakeAfterLoadOnLoadingThread() override;
    int GetRuntimeMemorySize() const override;
    void Reset() override;

    bool LoadSound();
    void ReleaseSounds();
    AudioKit::Channel* CreateChannel(AudioSource* source);
    bool IsReadyToPlay();
    float GetLengthSec() const;
    unsigned GetSampleCount() const;
    int GetChannelCount() const { return m_Channels; }
    int GetFrequency() const { return m_Frequency; }
    int GetBitsPerSample() const { return m_BitsPerSample; }
    void GetData(float* data, unsigned count, unsigned offset) const;
    void SetData(const float* data, unsigned count, unsigned offset);
    bool InitWithPCMCallbacks(const std::string& name, int lengthSamples, int channels, int frequency, bool threeD, bool stream);
    bool InitFromMemory(const uint8_t* data, size_t size, bool threeD, bool hardware, int loadType, bool downloadFed, int type, int format);
    // Feeds the clip from `download` (retained): played while it arrives with `stream`, else
    // once it is complete. `type` 0 takes the type from the URL's extension. False, with the
    // reason logged, for an unknown type, a tracker asked to stream, or Ogg Vorbis.
    bool InitWithWWW(WWW* download, bool queue, bool stream, int type);
    void ReloadAfterRestart();
    static int GetTypeFromExtension(std::string extension);

    unsigned GetMode() const;
    bool Is3D() const { return m_3D != 0; }
    void Set3D(bool threeD) { m_3D = threeD ? 1 : 0; }
    bool IsMovieAudio() const { return m_MovieAudio; }
    void SetMovieAudio(bool movie) { m_MovieAudio = movie; }
    int GetFormat() const { return m_Format; }
    int GetType() const { return m_Type; }
    int GetLoadType() const { return m_Stream; }
    void SetLoadType(int type) { m_Stream = type; }
    void SetAudioData(std::vector<uint8_t> data) { m_AudioData = std::move(data); }
    const std::vector<uint8_t>& GetAudioData() const { return m_AudioData; }
    void SetFormatAndType(int format, int type)
    {
        m_Format = format;
        m_Type = type;
    }
    const StreamedResource& GetStreamSource() const { return m_StreamSource; }
    AudioKit::Sound* GetSound() const { return m_Sound; }
    size_t GetStreamInstanceCount() const { return m_StreamInstances.size(); }
    int GetLoadState() const { return m_LoadState; }
    bool IsUserPCM() const { return m_UserPCM; }
    bool IsDownloadFed() const { return m_DownloadFed; }
    bool IsRealtimeDownload() const { return m_RealtimeDownload; }
    WWW* GetDownload() const { return m_Download; }

    // The kit's file callbacks over a download's bytes; the download is the file name. They run
    // on the thread creating the sound and, for a stream, on the mixer thread; each reads the
    // download under its partial-data lock. A read past the bytes received so far answers
    // "not ready" while the download goes on, so a stream waits for them instead of ending.
    static AudioKit::Result WWWFileOpen(const char* name, int unicode, unsigned* fileSize, void** handle, void** userData);
    static AudioKit::Result WWWFileClose(void* handle, void* userData);
    static AudioKit::Result WWWFileRead(void* handle, void* buffer, unsigned bytes, unsigned* bytesRead, void* userData);
    static AudioKit::Result WWWFileSeek(void* handle, unsigned position, void* userData);

    // The kit's PCM callbacks of a script-generated clip.
    static AudioKit::Result PCMReadCallback(AudioKit::Sound* sound, void* data, unsigned bytes);
    static AudioKit::Result PCMSetPositionCallback(AudioKit::Sound* sound, int subSound, unsigned position, unsigned unit);

private:
    AudioKit::CreateSoundExInfo BuildCreateSoundExInfo() const;
    AudioKit::Sound* CreateFMODSound();
    void ReadSoundFormat();
    bool IsDownloadComplete() const;
    void UnlinkDownload();

    int32_t m_Format = 0;
    int32_t m_Type = 0;
    uint8_t m_3D = 1;
    uint8_t m_UseHardware = 0;
    int32_t m_Stream = kDecompressOnLoad;
    std::vector<uint8_t> m_AudioData;

    int m_Frequency = 0;
    int m_Channels = 0;
    int m_BitsPerSample = 0;
    mutable std::mutex m_ClipMutex;
    StreamedResource m_StreamSource;
    bool m_UserPCM = false;
    int m_UserLength = 0;
    bool m_UserStream = true;
    AudioKit::Sound* m_Sound = nullptr;
    int m_LoadState = 3;
    bool m_MovieAudio = false;
    std::vector<std::pair<AudioKit::Sound*, AudioKit::Channel*>> m_StreamInstances;
    std::vector<uint8_t> m_DownloadBuffer; // guarded by m_ClipMutex
    WWW* m_Download = nullptr;
    bool m_DownloadFed = false;
    bool m_RealtimeDownload = false;
};

// How a script-generated clip reaches its managed callbacks (filled by the script bindings):
// `read` hands `count` floats to the clip's reader delegate and copies them back into `data`
// (false when the script threw, leaving `data` as it was); `setPosition` tells the position.
struct AudioClipScriptHooks
{
    void (*bind)(AudioClip& clip) = nullptr;
    bool (*read)(AudioClip& clip, float* data, unsigned count) = nullptr;
    void (*setPosition)(AudioClip& clip, int position) = nullptr;
};
void SetAudioClipScriptHooks(const AudioClipScriptHooks& hooks);

void RegisterClassCallbacks_AudioClip();
