// Sound effects: loading, duplicates for overlapping plays and the all-sounds calls.
#include <orbanix/resource.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "audio/audio_bytes.h"
#include "audio/audio_device.h"
#include "audio/sound_imp.h"
#include "core/engine_status.h"
#include "core/export_guard.h"
#include "core/log.h"
#include "filesystem/hot_reload.h"
#include "filesystem/load_report.h"

namespace orb {

orbSoundImp::orbSoundImp() = default;

// Members go in a set order: the duplicates, then the main buffer, then the data block, and only
// after that is the sound taken off the list.
orbSoundImp::~orbSoundImp()
{
    CHotReload::Instance().Forget(this);
    for (CSoundBuffer*& duplicate : duplicates_) {
        delete duplicate;  // Destroy detaches it from the mixer first
        duplicate = nullptr;
    }
    delete main_;  // a streaming buffer's worker ends here, before the data it decodes goes
    main_ = nullptr;
    ReleaseData();
    // listed_ is set only by a successful Load, so a sound whose load failed is never searched for
    // in the list.
    if (listed_) {
        auto& list = List();
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
}

// Holds every sound whose Load succeeded, until its destructor removes it. The all-sounds exports
// below walk this list.
std::vector<orbSoundImp*>& orbSoundImp::List()
{
    static std::vector<orbSoundImp*> sounds;
    return sounds;
}

// Clearing data_ makes a second call do nothing, so Load's failure path, a static load and the
// destructor can each call it without freeing the block twice.
void orbSoundImp::ReleaseData()
{
    if (data_ && freeData_) freeData_(data_);
    data_ = nullptr;
}

// The block belongs to the sound from here on, even when loading fails, where it is freed at once.
// A streaming buffer keeps decoding from data_, so only a static load frees it right after
// decoding.
bool orbSoundImp::Load(void* data, unsigned size, bool stream, void (*freeData)(void*))
{
    data_ = data;
    freeData_ = freeData;
    main_ = new CSoundBuffer();
    // On failure main_ is left null, so every later play call returns false.
    if (!data_ || !main_->Create(data_, size, stream)) {
        delete main_;
        main_ = nullptr;
        ReleaseData();
        return false;
    }
    if (!stream) ReleaseData();  // the static buffer holds its own PCM
    List().push_back(this);
    listed_ = true;
    return true;
}

// Needs `fresh` loaded (its main_ not null). After the swaps, `fresh` holds this sound's old
// buffers and data, which go when it is released. The new main buffer was created at zero volume
// and pan and at its source rate, so the stored volume, pan and pitch are applied to it again.
void orbSoundImp::TakeOver(orbSoundImp& fresh)
{
    std::swap(main_, fresh.main_);
    std::swap(duplicates_, fresh.duplicates_);
    std::swap(data_, fresh.data_);
    std::swap(freeData_, fresh.freeData_);
    main_->SetVolume(volume_);
    main_->SetPan(pan_);
    main_->SetPitch(pitch_);
}

// Slots fill from index 0 with no gaps (PlayDuplicate only ever fills the first empty slot and
// empties it again on failure), so counting stops at the first null.
int orbSoundImp::DuplicateCount() const
{
    int n = 0;
    while (n < kMaxDuplicates && duplicates_[n]) ++n;
    return n;
}

// Slots are scanned in order. An idle existing duplicate is reused. Reaching an empty slot means
// every earlier one is busy, so a new duplicate is made there. For example, with slots 0 and 1
// playing and slot 2 empty, a third copy is created in slot 2.
bool orbSoundImp::PlayDuplicate(bool loop)
{
    for (int i = 0; i < kMaxDuplicates; ++i) {
        CSoundBuffer*& slot = duplicates_[i];
        if (!slot) {
            slot = new CSoundBuffer();
            if (!slot->Duplicate(*main_)) {
                delete slot;
                slot = nullptr;
                return false;
            }
            return slot->PlayEx(volume_, pan_, pitch_, loop);
        }
        if (!slot->IsPlaying()) return slot->PlayEx(volume_, pan_, pitch_, loop);
    }
    return false;  // every instance is busy
}

// A static sound that is already playing is not cut off: the new play goes to a duplicate, so the
// plays overlap. A streaming sound has a single ring, so it is stopped and started again. With
// useStored the stored volume, pan and pitch are applied first; otherwise the buffer keeps its
// current settings.
bool orbSoundImp::StartMain(bool useStored, bool loop)
{
    if (!CAudioDevice::Instance().IsPlayable() || !main_) return false;
    if (!main_->IsStreaming() && main_->IsPlaying()) return PlayDuplicate(loop);
    main_->Stop();
    return useStored ? main_->PlayEx(volume_, pan_, pitch_, loop) : main_->Play(loop);
}

bool orbSoundImp::Play(bool loop)
{
    return StartMain(false, loop);
}

// The device check comes before the stored values change, so a refused call leaves volume_, pan_
// and pitch_ as they were.
bool orbSoundImp::PlayEx(int volume, int pan, float pitch, bool loop)
{
    if (!CAudioDevice::Instance().IsPlayable()) return false;
    volume_ = volume;
    pan_ = pan;
    if (pitch == pitch) pitch_ = pitch;  // NaN keeps the last pitch
    return StartMain(true, loop);
}

// The scan stops at the first empty slot because the slots have no gaps.
bool orbSoundImp::IsPlaying()
{
    for (CSoundBuffer* duplicate : duplicates_) {
        if (!duplicate) break;
        if (duplicate->IsPlaying()) return true;
    }
    return main_ && main_->IsPlaying();
}

void orbSoundImp::Stop()
{
    if (main_) main_->Stop();
    for (CSoundBuffer* duplicate : duplicates_) {
        if (!duplicate) break;
        duplicate->Stop();
    }
}

void orbSoundImp::Pause()
{
    if (main_) main_->Pause();
    for (CSoundBuffer* duplicate : duplicates_) {
        if (!duplicate) break;
        duplicate->Pause();
    }
}

void orbSoundImp::Resume()
{
    if (main_) main_->Resume();
    for (CSoundBuffer* duplicate : duplicates_) {
        if (!duplicate) break;
        duplicate->Resume();
    }
}

// Only the main buffer changes now. Duplicates already playing keep their pan, and the next
// duplicate play picks up pan_.
void orbSoundImp::SetPan(int pan)
{
    if (main_) main_->SetPan(pan);
    pan_ = pan;
}

void orbSoundImp::SetVolume(int volume)
{
    if (main_) main_->SetVolume(volume);
    volume_ = volume;
}

void orbSoundImp::SetPitch(float pitch)
{
    if (pitch != pitch) return;  // NaN: nothing changes
    if (main_) main_->SetPitch(pitch);
    pitch_ = pitch;
}

// --- exports -------------------------------------------------------------------------------------

namespace {

// Under ORB_HOT_RELOAD a sound loaded from a file takes the file's new data when it changes.
void WatchSoundFile(orbSoundImp* sound, const char* name, bool stream)
{
    const std::string file = name;
    // On reload, a separate sound is loaded from the file and its buffers are swapped in. When
    // loading fails, this sound keeps its old data untouched and `why` gets the reason.
    CHotReload::Instance().Watch(sound, name, ORB_RELOAD_SOUND, [sound, file, stream](std::string* why) {
        auto* fresh = new orbSoundImp();
        const bool loaded = LoadFromMemoryOrResource(file.c_str(), 0, [&](void* data, unsigned size, auto freeData) {
            return fresh->Load(data, size, stream, freeData);
        });
        if (loaded) sound->TakeOver(*fresh);
        fresh->Release();  // with the old buffers when loaded
        if (!loaded) *why = DiagText(diag::WhyCannotReadOrDecodeFile);
        return loaded;
    });
}

// A size of 0 means the sound was loaded by name; otherwise it came from a memory block of `size`
// bytes.
void ReportSoundFailure(const char* name, unsigned long size)
{
    if (size == 0) {
        CLog::Instance().Error(diag::LoadSoundFailed, name ? name : "");
        if (name) ReportPackMemberFaults(name);  // a member of an attached pack that could not be read says why
    } else {
        CLog::Instance().Error(diag::LoadSoundMemoryFailed, int(size));
    }
}

}  // namespace

orbSound* Sound_Load(const char* name, bool stream, unsigned long size)
{
    return GuardExport(
        [&]() -> orbSound* {
            // Returns null without logging anything when the engine is not initiated or the device
            // cannot play.
            if (!IsEngineInitiated() || !CAudioDevice::Instance().IsPlayable()) return nullptr;
            auto* sound = new orbSoundImp();
            const bool loaded = LoadFromMemoryOrResource(name, size, [&](void* data, unsigned bytes, auto freeData) {
                return sound->Load(data, bytes, stream, freeData);
            });
            if (!loaded) {
                // The failed sound is released here; its Load has already freed the data block.
                sound->Release();
                ReportSoundFailure(name, size);
                return nullptr;
            }
            // Only sounds loaded by name have a file to watch.
            if (size == 0) WatchSoundFile(sound, name, stream);
            if (size == 0)
                CLog::Instance().WriteVerbose(diag::LoadSoundDone, name);
            else
                CLog::Instance().WriteVerbose(diag::LoadSoundMemoryDone, int(size));
            return sound;
        },
        [&] { ReportSoundFailure(name, size); });
}

void Sound_StopAll()
{
    GuardExport("Sound_StopAll", [] {
        // Each of these calls acts on every sound in List(), that is, every loaded sound not yet
        // destroyed.
        for (orbSoundImp* sound : orbSoundImp::List()) sound->Stop();
    });
}

void Sound_SetAllVolume(int volume)
{
    GuardExport("Sound_SetAllVolume", [volume] {
        for (orbSoundImp* sound : orbSoundImp::List()) sound->SetVolume(volume);
    });
}

void Sound_PauseAll()
{
    GuardExport("Sound_PauseAll", [] {
        for (orbSoundImp* sound : orbSoundImp::List()) sound->Pause();
    });
}

void Sound_ResumeAll()
{
    GuardExport("Sound_ResumeAll", [] {
        for (orbSoundImp* sound : orbSoundImp::List()) sound->Resume();
    });
}

}  // namespace orb
