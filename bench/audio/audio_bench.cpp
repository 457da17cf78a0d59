// Audio benchmarks, peers measured in the same run, ratios printed (ours / peer: below 1 is faster).
//   audio_bench [rounds]
// Every figure is the median of rounds timed by the CPU time of the thread doing the work (other
// processes on a shared machine do not count), after warm-up rounds, the rounds of the two sides
// interleaved so that slow spells hit both alike.
// 1. Mixer, 64 and 256 mono 22050 Hz voices, each pitched (0.8 .. 1.2) and panned, mixed to
//    44100 Hz stereo 16-bit: against OpenAL Soft's loopback device doing the same work (linear
//    resampler, output limiter and dither off) and, for reference, OpenAL Soft with its defaults
//    (measured in a child process: dither can only be set by its configuration file).
// 2. Mixer at the device rate (44100 Hz voices, no pitch, panned) against SDL_mixer, which cannot
//    pitch: its audio thread's CPU time per mixed frame, through SDL's disk driver into /dev/null.
// 3. Decoding: the Ogg and compressed-WAV readers against plain vorbisfile / libsndfile loops over
//    the same memory (ten seconds of a tone that libsndfile encodes at start-up).
// 4. One second of MIDI music: the MIDI reader against FluidSynth driven directly.
#include <fluidsynth.h>
#include <sndfile.h>
#include <unistd.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#ifdef ORB_BENCH_HAVE_OPENAL
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#endif
#ifdef ORB_BENCH_HAVE_SDL_MIXER
#include <SDL.h>
#include <SDL_mixer.h>
#endif

#include "audio/midi_reader.h"
#include "audio/mix_kernels.h"
#include "audio/mixer.h"
#include "audio/sound_buffer.h"
#include "audio/wave_reader.h"
#include "platform/audio_output.h"
#include "platform/midi_synth.h"

namespace {

// --- timing --------------------------------------------------------------------------------------

int g_rounds = 21;
constexpr int kWarmUpRounds = 2;

/// CPU time of the calling thread.
double ThreadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

/// Thread CPU time of one call of `body`.
double Timed(const std::function<void()>& body)
{
    const double t0 = ThreadSeconds();
    body();
    return ThreadSeconds() - t0;
}

double Median(std::vector<double> v)
{
    if (v.empty()) return -1;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

/// One side of a comparison: a round of its work, returning the seconds it took.
using Round = std::function<double()>;

/// Warm-up rounds of each side, then g_rounds rounds taken in turn; the median of each side.
std::vector<double> MedianOfRounds(const std::vector<Round>& sides)
{
    for (int i = 0; i < kWarmUpRounds; ++i) {
        for (const Round& side : sides) side();
    }
    std::vector<std::vector<double>> seconds(sides.size());
    for (int r = 0; r < g_rounds; ++r) {
        for (size_t s = 0; s < sides.size(); ++s) seconds[s].push_back(sides[s]());
    }
    std::vector<double> medians;
    for (const auto& v : seconds) medians.push_back(Median(v));
    return medians;
}

void Ratio(const std::string& what, double ours, double peer)
{
    if (peer <= 0) {
        std::printf("  %-64s ours %8.3f ms   peer unavailable\n", what.c_str(), ours * 1e3);
        return;
    }
    std::printf("  %-64s ours %8.3f ms   peer %8.3f ms   ratio %.2fx\n", what.c_str(), ours * 1e3, peer * 1e3,
                ours / peer);
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// --- workload ------------------------------------------------------------------------------------

constexpr int kRate = 44100;
constexpr int kSourceRate = 22050;
constexpr int kPeriod = 512;

std::vector<int16_t> Tone(int frames, int voice)
{
    std::vector<int16_t> v(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i) v[size_t(i)] = int16_t(8000 * std::sin(i * (0.01 + voice * 0.0007)));
    return v;
}

std::string Wav(const std::vector<int16_t>& pcm, int rate)
{
    auto put32 = [](std::string& s, uint32_t v) {
        for (int i = 0; i < 4; ++i) s.push_back(char(v >> (8 * i)));
    };
    auto put16 = [](std::string& s, uint16_t v) {
        s.push_back(char(v));
        s.push_back(char(v >> 8));
    };
    std::string f = "RIFF";
    put32(f, uint32_t(36 + pcm.size() * 2));
    f += "WAVEfmt ";
    put32(f, 16);
    put16(f, 1);
    put16(f, 1);
    put32(f, uint32_t(rate));
    put32(f, uint32_t(rate * 2));
    put16(f, 2);
    put16(f, 16);
    f += "data";
    put32(f, uint32_t(pcm.size() * 2));
    f.append(reinterpret_cast<const char*>(pcm.data()), pcm.size() * 2);
    return f;
}

/// The workload's voices: one second of a tone each, looping, at 90% volume, panned apart and
/// (unless at the device rate) pitched 0.8 .. 1.2.
struct Voices {
    int count;
    bool pitched;
    int SourceRate() const { return pitched ? kSourceRate : kRate; }
    float Pitch(int voice) const { return pitched ? 0.8f + 0.4f * float(voice % 17) / 16.0f : 1.0f; }
    static int Pan(int voice) { return (voice * 37) % 201 - 100; }
};

// --- our mixer ---------------------------------------------------------------------------------

/// The widest loops our mixer runs on this processor.
const char* MixLoops()
{
#ifdef ORB_MIX_AVX2
    if (orb::mix::avx2::Available()) return "AVX2";
#endif
#ifdef ORB_MIX_SSE2
    return "SSE2";
#else
    return "scalar";
#endif
}

/// Our mixer on the pull output, playing `voices`.
class OursMixer {
public:
    explicit OursMixer(const Voices& voices)
    {
        orb::platform::SetAudioOutputKind(orb::platform::AudioOutputKind::Pull);
        output_ = orb::platform::CreateAudioOutput();
        orb::platform::SetAudioOutputKind(orb::platform::AudioOutputKind::System);
        orb::CMixer::Instance().Open(*output_, kRate, 16);
        for (int v = 0; v < voices.count; ++v) {
            files_.push_back(Wav(Tone(voices.SourceRate(), v), voices.SourceRate()));
            sounds_.push_back(std::make_unique<orb::CSoundBuffer>());
            sounds_.back()->Create(files_.back().data(), unsigned(files_.back().size()), false);
            sounds_.back()->PlayEx(90, Voices::Pan(v), voices.Pitch(v), true);
        }
    }
    ~OursMixer()
    {
        sounds_.clear();
        orb::CMixer::Instance().Close();
    }
    /// One second of output.
    double Round()
    {
        return Timed([&] {
            for (int done = 0; done < kRate; done += kPeriod) output_->Pull(out_.data(), kPeriod);
        });
    }

private:
    std::unique_ptr<orb::platform::IAudioOutput> output_;
    std::vector<std::string> files_;
    std::vector<std::unique_ptr<orb::CSoundBuffer>> sounds_;
    std::vector<int16_t> out_ = std::vector<int16_t>(kPeriod * 2);
};

// --- OpenAL Soft ---------------------------------------------------------------------------------

#ifdef ORB_BENCH_HAVE_OPENAL
/// Dither is a setting of OpenAL Soft's configuration file only, read once per process: this
/// process reads one that turns it off (set before the first OpenAL call), and OpenAL Soft with its
/// defaults is measured by a child process started without it.
void TurnOpenAlDitherOff()
{
    const std::string path = "/tmp/orbanix_audio_bench_alsoft.conf";
    std::ofstream(path) << "[general]\ndither = false\n";
    setenv("ALSOFT_CONF", path.c_str(), 1);
}

/// OpenAL Soft's loopback device playing `voices`: with `sameWork`, as our mixer does (linear
/// resampler, no output limiter; dither is off in this process), otherwise with its defaults.
class OpenAlMixer {
public:
    OpenAlMixer(const Voices& voices, bool sameWork) : count_(voices.count)
    {
        auto openLoopback =
            reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
        render_ = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
        if (!openLoopback || !render_) return;
        device_ = openLoopback(nullptr);
        if (!device_) return;
        std::vector<ALCint> attrs = {
            ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_SHORT_SOFT, ALC_FREQUENCY, kRate,
            ALC_MONO_SOURCES,         count_ + 16,     ALC_HRTF_SOFT,        ALC_FALSE};
        if (sameWork) attrs.insert(attrs.end(), {ALC_OUTPUT_LIMITER_SOFT, ALC_FALSE});
        attrs.push_back(0);
        context_ = alcCreateContext(device_, attrs.data());
        alcMakeContextCurrent(context_);
        auto resamplerName = reinterpret_cast<LPALGETSTRINGISOFT>(alGetProcAddress("alGetStringiSOFT"));
        const ALint defaultResampler = alGetInteger(AL_DEFAULT_RESAMPLER_SOFT);
        ALint resampler = defaultResampler;
        for (ALint i = 0; sameWork && resamplerName && i < alGetInteger(AL_NUM_RESAMPLERS_SOFT); ++i) {
            if (std::strcmp(resamplerName(AL_RESAMPLER_NAME_SOFT, i), "Linear") == 0) resampler = i;
        }
        if (resamplerName) resampler_ = resamplerName(AL_RESAMPLER_NAME_SOFT, resampler);
        buffers_.resize(size_t(count_));
        sources_.resize(size_t(count_));
        alGenBuffers(count_, buffers_.data());
        alGenSources(count_, sources_.data());
        for (int v = 0; v < count_; ++v) {
            const std::vector<int16_t> pcm = Tone(voices.SourceRate(), v);
            alBufferData(buffers_[size_t(v)], AL_FORMAT_MONO16, pcm.data(), ALsizei(pcm.size() * 2),
                         voices.SourceRate());
            const ALuint s = sources_[size_t(v)];
            alSourcei(s, AL_BUFFER, ALint(buffers_[size_t(v)]));
            alSourcei(s, AL_LOOPING, AL_TRUE);
            alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
            alSourcei(s, AL_SOURCE_RESAMPLER_SOFT, resampler);
            alSourcef(s, AL_PITCH, voices.Pitch(v));
            alSourcef(s, AL_GAIN, 0.9f);
            const float x = float(Voices::Pan(v)) / 100.0f;
            alSource3f(s, AL_POSITION, x, 0.0f, -std::sqrt(1.0f - x * x));
            alSourcePlay(s);
        }
        if (alGetError() != AL_NO_ERROR) Release();
    }
    ~OpenAlMixer() { Release(); }
    bool Works() const { return context_ != nullptr; }
    const std::string& Resampler() const { return resampler_; }
    /// One second of output.
    double Round()
    {
        return Timed([&] {
            for (int done = 0; done < kRate; done += kPeriod) render_(device_, out_.data(), kPeriod);
        });
    }

private:
    void Release()
    {
        if (context_) {
            alDeleteSources(count_, sources_.data());
            alDeleteBuffers(count_, buffers_.data());
            alcMakeContextCurrent(nullptr);
            alcDestroyContext(context_);
        }
        if (device_) alcCloseDevice(device_);
        context_ = nullptr;
        device_ = nullptr;
    }

    int count_;
    LPALCRENDERSAMPLESSOFT render_ = nullptr;
    ALCdevice* device_ = nullptr;
    ALCcontext* context_ = nullptr;
    std::string resampler_ = "?";
    std::vector<ALuint> buffers_, sources_;
    std::vector<int16_t> out_ = std::vector<int16_t>(kPeriod * 2);
};

constexpr const char* kDefaultsFlag = "--openal-defaults";

/// Child process: OpenAL Soft with its defaults; prints the median seconds and the resampler.
int RunOpenAlDefaults(int voices)
{
    OpenAlMixer openAl(Voices{voices, true}, false);
    if (!openAl.Works()) return 1;
    std::vector<Round> sides = {[&] { return openAl.Round(); }};
    std::printf("%.9f %s\n", MedianOfRounds(sides)[0], openAl.Resampler().c_str());
    return 0;
}

/// Median seconds of OpenAL Soft with its defaults from a child process (-1 when it fails), and its
/// resampler's name.
double OpenAlDefaults(int voices, std::string* resampler)
{
    char self[4096] = {};
    if (readlink("/proc/self/exe", self, sizeof self - 1) <= 0) return -1;
    const std::string command = "env -u ALSOFT_CONF '" + std::string(self) + "' " + kDefaultsFlag + " " +
                                std::to_string(voices) + " " + std::to_string(g_rounds);
    FILE* child = popen(command.c_str(), "r");
    if (!child) return -1;
    double seconds = -1;
    char name[64] = {};
    if (std::fscanf(child, "%lf %63s", &seconds, name) != 2) seconds = -1;
    pclose(child);
    *resampler = name;
    return seconds;
}
#endif

// --- SDL_mixer -----------------------------------------------------------------------------------

#ifdef ORB_BENCH_HAVE_SDL_MIXER
// Written by SDL_mixer's audio thread after each mix, under SDL's audio lock.
double g_sdlThreadSeconds = 0;
long long g_sdlMixedFrames = 0;
void CountMixed(void*, Uint8*, int len)
{
    g_sdlThreadSeconds = ThreadSeconds();
    g_sdlMixedFrames += len / 4;
}

/// SDL_mixer playing `voices` through SDL's disk driver into /dev/null (paused between rounds).
class SdlMixer {
public:
    explicit SdlMixer(const Voices& voices)
    {
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
        setenv("SDL_DISKAUDIODELAY", "1", 1);  // ms between periods: the paused thread idles
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
        if (Mix_OpenAudio(kRate, AUDIO_S16SYS, 2, kPeriod) != 0) return;
        SDL_PauseAudio(1);
        open_ = true;
        Mix_AllocateChannels(voices.count);
        for (int v = 0; v < voices.count; ++v) {
            const std::string wav = Wav(Tone(voices.SourceRate(), v), voices.SourceRate());
            Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), int(wav.size())), 1);
            chunks_.push_back(chunk);
            Mix_VolumeChunk(chunk, MIX_MAX_VOLUME * 9 / 10);
            const int right = 127 + Voices::Pan(v) * 127 / 100;
            Mix_SetPanning(v, Uint8(254 - right), Uint8(right));
            Mix_PlayChannel(v, chunk, -1);
        }
        Mix_SetPostMix(&CountMixed, nullptr);
    }
    ~SdlMixer()
    {
        if (open_) {
            Mix_SetPostMix(nullptr, nullptr);
            Mix_HaltChannel(-1);
            for (Mix_Chunk* chunk : chunks_) Mix_FreeChunk(chunk);
            Mix_CloseAudio();
        }
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    bool Works() const { return open_; }
    /// The audio thread's CPU time for one second of output, from the mixes between two post-mix
    /// calls (SDL's period overhead included, the paused time not).
    double Round()
    {
        SDL_PauseAudio(0);
        double t0 = 0, t1 = 0;
        long long f0 = 0, f1 = 0;
        Sample(&t0, &f0);
        double t = t0;
        long long f = f0;
        while (f == f0) WaitAndSample(&t, &f);  // the first post-mix call after resuming
        t0 = t;
        f0 = f;
        do WaitAndSample(&t1, &f1);
        while (f1 - f0 < kRate);
        SDL_PauseAudio(1);
        return (t1 - t0) * kRate / double(f1 - f0);
    }

private:
    static void Sample(double* seconds, long long* frames)
    {
        SDL_LockAudio();
        *seconds = g_sdlThreadSeconds;
        *frames = g_sdlMixedFrames;
        SDL_UnlockAudio();
    }
    static void WaitAndSample(double* seconds, long long* frames)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        Sample(seconds, frames);
    }

    bool open_ = false;
    std::vector<Mix_Chunk*> chunks_;
};
#endif
// --- decoding ------------------------------------------------------------------------------------

double OursDecode(const std::string& file)
{
    std::vector<char> out(65536);
    return Timed([&] {
        for (int rep = 0; rep < 2; ++rep) {
            auto reader = orb::OpenWaveReader(file.data(), unsigned(file.size()));
            unsigned got = 0;
            do reader->Read(out.data(), unsigned(out.size()), &got);
            while (got > 0);
        }
    });
}

/// Ten seconds of a 22050 Hz mono tone encoded by libsndfile in `format`, as file bytes.
std::string EncodedTone(int format)
{
    const std::string path = "/tmp/orbanix_audio_bench.tmp";
    SF_INFO info{};
    info.samplerate = kSourceRate;
    info.channels = 1;
    info.format = format;
    SNDFILE* out = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!out) return {};
    const std::vector<int16_t> tone = Tone(kSourceRate * 10, 3);
    sf_writef_short(out, tone.data(), sf_count_t(tone.size()));
    sf_close(out);
    std::string bytes = ReadFile(path);
    std::remove(path.c_str());
    return bytes;
}

struct MemFile {
    const std::string* data;
    size_t pos;
};

double VorbisDecode(const std::string& file)
{
    std::vector<char> out(65536);
    ov_callbacks cb{};
    cb.read_func = [](void* p, size_t s, size_t n, void* src) -> size_t {
        auto* f = static_cast<MemFile*>(src);
        const size_t k = std::min(s * n, f->data->size() - f->pos);
        std::memcpy(p, f->data->data() + f->pos, k);
        f->pos += k;
        return k;
    };
    cb.seek_func = [](void* src, ogg_int64_t off, int whence) -> int {
        auto* f = static_cast<MemFile*>(src);
        const long long base = whence == SEEK_SET   ? 0
                               : whence == SEEK_CUR ? (long long)f->pos
                                                    : (long long)f->data->size();
        const long long t = base + off;
        if (t < 0 || t > (long long)f->data->size()) return -1;
        f->pos = size_t(t);
        return 0;
    };
    cb.tell_func = [](void* src) -> long { return long(static_cast<MemFile*>(src)->pos); };
    return Timed([&] {
        for (int rep = 0; rep < 2; ++rep) {
            MemFile mem{&file, 0};
            OggVorbis_File vf;
            ov_open_callbacks(&mem, &vf, nullptr, 0, cb);
            int section;
            while (ov_read(&vf, out.data(), int(out.size()), 0, 2, 1, &section) > 0) {
            }
            ov_clear(&vf);
        }
    });
}

double SndfileDecode(const std::string& file)
{
    std::vector<short> out(32768);
    SF_VIRTUAL_IO io{};
    io.get_filelen = [](void* u) -> sf_count_t { return sf_count_t(static_cast<MemFile*>(u)->data->size()); };
    io.seek = [](sf_count_t off, int whence, void* u) -> sf_count_t {
        auto* f = static_cast<MemFile*>(u);
        const sf_count_t base = whence == SEEK_SET   ? 0
                                : whence == SEEK_CUR ? sf_count_t(f->pos)
                                                     : sf_count_t(f->data->size());
        f->pos = size_t(base + off);
        return sf_count_t(f->pos);
    };
    io.read = [](void* p, sf_count_t n, void* u) -> sf_count_t {
        auto* f = static_cast<MemFile*>(u);
        const size_t k = std::min(size_t(n), f->data->size() - f->pos);
        std::memcpy(p, f->data->data() + f->pos, k);
        f->pos += k;
        return sf_count_t(k);
    };
    io.write = [](const void*, sf_count_t, void*) -> sf_count_t { return 0; };
    io.tell = [](void* u) -> sf_count_t { return sf_count_t(static_cast<MemFile*>(u)->pos); };
    return Timed([&] {
        for (int rep = 0; rep < 2; ++rep) {
            MemFile mem{&file, 0};
            SF_INFO info{};
            SNDFILE* sf = sf_open_virtual(&io, SFM_READ, &info, &mem);
            while (sf_readf_short(sf, out.data(), sf_count_t(out.size()) / info.channels) > 0) {
            }
            sf_close(sf);
        }
    });
}

// --- MIDI ----------------------------------------------------------------------------------------

/// A one-minute song of chords so that a second of it keeps several voices busy.
std::string MidiSong()
{
    auto var = [](std::string& s, uint32_t n) {
        std::string b(1, char(n & 0x7F));
        while (n >>= 7) b.insert(b.begin(), char(0x80 | (n & 0x7F)));
        s += b;
    };
    std::string track;
    track += std::string("\x00\xC0\x00", 3);
    for (int beat = 0; beat < 120; ++beat) {
        for (int n = 0; n < 4; ++n) {
            var(track, 0);
            track += char(0x90);
            track += char(48 + (beat % 12) + n * 4);
            track += char(100);
        }
        for (int n = 0; n < 4; ++n) {
            var(track, n == 0 ? 480 : 0);
            track += char(0x80);
            track += char(48 + (beat % 12) + n * 4);
            track += char(64);
        }
    }
    track += std::string("\x00\xFF\x2F\x00", 4);
    std::string smf = std::string("MThd\0\0\0\x06\0\0\0\x01\x01\xE0", 14) + "MTrk";
    for (int i = 3; i >= 0; --i) smf += char(track.size() >> (8 * i));
    return smf + track;
}

/// One second of the song from the start, by our MIDI reader.
class OursMidi {
public:
    explicit OursMidi(const std::string& song) : reader_(kRate)
    {
        reader_.SetLoader(new orb::CMemoryLoader(song.data(), unsigned(song.size())));
        open_ = reader_.Open();
    }
    double Round()
    {
        if (!open_) return -1;
        return Timed([&] {
            reader_.Seek(0);
            unsigned got = 0;
            reader_.Read(out_.data(), kRate * 4, &got);
        });
    }

private:
    orb::CMidiReader reader_;
    bool open_ = false;
    std::vector<int16_t> out_ = std::vector<int16_t>(size_t(kRate) * 2);
};

/// One second of the song from the start, by FluidSynth driven directly (no reverb or chorus, as
/// our reader plays it): the synth is reset and a new player starts the song each round.
class FluidMidi {
public:
    explicit FluidMidi(const std::string& song) : song_(song)
    {
        settings_ = new_fluid_settings();
        fluid_settings_setnum(settings_, "synth.sample-rate", kRate);
        fluid_settings_setint(settings_, "synth.reverb.active", 0);
        fluid_settings_setint(settings_, "synth.chorus.active", 0);
        fluid_settings_setstr(settings_, "player.timing-source", "sample");
        synth_ = new_fluid_synth(settings_);
        fluid_synth_sfload(synth_, orb::platform::MidiSoundFontPath(), 1);
    }
    ~FluidMidi()
    {
        StopPlayer();
        delete_fluid_synth(synth_);
        delete_fluid_settings(settings_);
    }
    double Round()
    {
        return Timed([&] {
            StopPlayer();
            fluid_synth_system_reset(synth_);
            player_ = new_fluid_player(synth_);
            fluid_player_add_mem(player_, song_.data(), song_.size());
            fluid_player_play(player_);
            fluid_synth_write_s16(synth_, kRate, out_.data(), 0, 2, out_.data(), 1, 2);
        });
    }

private:
    void StopPlayer()
    {
        if (!player_) return;
        fluid_player_stop(player_);
        delete_fluid_player(player_);
        player_ = nullptr;
    }

    const std::string& song_;
    fluid_settings_t* settings_ = nullptr;
    fluid_synth_t* synth_ = nullptr;
    fluid_player_t* player_ = nullptr;
    std::vector<int16_t> out_ = std::vector<int16_t>(size_t(kRate) * 2);
};

// --- the runs ------------------------------------------------------------------------------------

/// Our mixer against OpenAL Soft on `voices.count` pitched voices: the same work, and its defaults.
void MixerAgainstOpenAl(const Voices& voices)
{
    OursMixer ours(voices);
    double oursSeconds = -1, peer = -1, defaults = -1;
    std::string resampler = "?";
#ifdef ORB_BENCH_HAVE_OPENAL
    OpenAlMixer openAl(voices, true);
    if (openAl.Works()) {
        const std::vector<double> m = MedianOfRounds({[&] { return ours.Round(); }, [&] { return openAl.Round(); }});
        oursSeconds = m[0];
        peer = m[1];
    }
    defaults = OpenAlDefaults(voices.count, &resampler);
#endif
    if (oursSeconds < 0) oursSeconds = MedianOfRounds({[&] { return ours.Round(); }})[0];
    const std::string n = std::to_string(voices.count) + " voices";
    std::printf("%s: ours %.2f ns per voice-frame, %.2f%% of one core\n", n.c_str(),
                oursSeconds / (double(voices.count) * kRate) * 1e9, oursSeconds * 100);
    Ratio(n + " vs OpenAL Soft, same work", oursSeconds, peer);
    Ratio(n + " vs OpenAL Soft defaults (" + resampler + ", limiter, dither)", oursSeconds, defaults);
}

/// Our mixer against SDL_mixer on unpitched voices at the device rate.
void MixerAgainstSdlMixer(const Voices& voices)
{
    OursMixer ours(voices);
    double oursSeconds = -1, peer = -1;
#ifdef ORB_BENCH_HAVE_SDL_MIXER
    SdlMixer sdlMixer(voices);
    if (sdlMixer.Works()) {
        const std::vector<double> m = MedianOfRounds({[&] { return ours.Round(); }, [&] { return sdlMixer.Round(); }});
        oursSeconds = m[0];
        peer = m[1];
    }
#endif
    if (oursSeconds < 0) oursSeconds = MedianOfRounds({[&] { return ours.Round(); }})[0];
    Ratio(std::to_string(voices.count) + " voices vs SDL_mixer", oursSeconds, peer);
}

void DecodingAgainstLibraries()
{
    const struct {
        const char* name;
        int format;
    } kinds[] = {
        {"Ogg Vorbis", SF_FORMAT_OGG | SF_FORMAT_VORBIS},     {"IMA ADPCM WAV", SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM},
        {"MS ADPCM WAV", SF_FORMAT_WAV | SF_FORMAT_MS_ADPCM}, {"GSM 6.10 WAV", SF_FORMAT_WAV | SF_FORMAT_GSM610},
        {"A-law WAV", SF_FORMAT_WAV | SF_FORMAT_ALAW},
    };
    for (const auto& kind : kinds) {
        const std::string file = EncodedTone(kind.format);
        if (file.empty()) continue;
        const bool ogg = (kind.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_OGG;
        const std::vector<double> m = MedianOfRounds(
            {[&] { return OursDecode(file); }, [&] { return ogg ? VorbisDecode(file) : SndfileDecode(file); }});
        Ratio(std::string(kind.name) + (ogg ? " vs vorbisfile" : " vs libsndfile"), m[0], m[1]);
    }
}

}  // namespace

int main(int argc, char** argv)
{
#ifdef ORB_BENCH_HAVE_OPENAL
    if (argc > 3 && std::strcmp(argv[1], kDefaultsFlag) == 0) {
        g_rounds = std::max(1, std::atoi(argv[3]));
        return RunOpenAlDefaults(std::atoi(argv[2]));
    }
    TurnOpenAlDitherOff();
#endif
    if (argc > 1) g_rounds = std::max(1, std::atoi(argv[1]));
    std::printf("Median of %d rounds of thread CPU time after %d warm-up rounds, the two sides' rounds in turn.\n",
                g_rounds, kWarmUpRounds);

    std::printf(
        "Mixer: mono %d Hz voices pitched 0.8 .. 1.2 and panned, one second at %d Hz stereo 16-bit.\n"
        "  ours: linear interpolation, 32-bit sum, one clip pass (%s loops)\n"
        "  OpenAL Soft, same work: linear resampler, output limiter off, dither off; float mix\n"
        "  OpenAL Soft defaults: its default resampler, output limiter and dither on\n",
        kSourceRate, kRate, MixLoops());
    for (int count : {64, 256}) MixerAgainstOpenAl(Voices{count, true});

    std::printf(
        "Mixer at the device rate: mono %d Hz voices, no pitch (SDL_mixer cannot pitch), panned.\n"
        "  SDL_mixer: its audio thread's CPU time per mixed frame (disk driver into /dev/null)\n",
        kRate);
    for (int count : {64, 256}) MixerAgainstSdlMixer(Voices{count, false});

    std::printf("Decoding ten seconds of a tone written by libsndfile in each format:\n");
    DecodingAgainstLibraries();

    std::printf("One second of MIDI from the song's start (FluidSynth direct, reverb and chorus off):\n");
    const std::string song = MidiSong();
    OursMidi oursMidi(song);
    FluidMidi fluidMidi(song);
    const std::vector<double> m = MedianOfRounds({[&] { return oursMidi.Round(); }, [&] { return fluidMidi.Round(); }});
    Ratio("MIDI vs FluidSynth", m[0], m[1]);
    std::printf("(decode and MIDI targets: ratio <= 1.05; mixer target: ratio <= 0.9 against the same work)\n");
    return 0;
}
