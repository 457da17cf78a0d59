// Audio benchmarks, peers measured in the same run, ratios printed (ours / peer: below 1 is faster).
//   audio_bench [seconds-per-measurement]
// 1. Mixer cost per voice-frame: 64 mono 22050 Hz voices, each pitched (0.8 .. 1.2) and panned, mixed
//    to 44100 Hz stereo 16-bit; OpenAL Soft renders the same voices through its loopback device,
//    SDL_mixer (which has no pitch: its voices are only panned) mixes through SDL's disk driver into
//    /dev/null, counted by a post-mix hook.
// 2. 256 pitched, panned voices: share of one core for one second of output.
// 3. Decoding: the Ogg and compressed-WAV readers against plain vorbisfile / libsndfile loops over
//    the same memory (ten seconds of a tone that libsndfile encodes at start-up).
// 4. One second of MIDI music: the MIDI reader against FluidSynth driven directly.
#include <fluidsynth.h>
#include <sndfile.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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
#include "audio/mixer.h"
#include "audio/sound_buffer.h"
#include "audio/wave_reader.h"
#include "platform/audio_output.h"
#include "platform/midi_synth.h"

namespace {

using Clock = std::chrono::steady_clock;
double g_seconds = 1.0;

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

/// Best time per call of `body` over repeated runs lasting about g_seconds.
double BestTime(const std::function<void()>& body)
{
    double best = 1e30;
    const auto end = Clock::now() + std::chrono::duration<double>(g_seconds);
    int runs = 0;
    do {
        const auto t0 = Clock::now();
        body();
        best = std::min(best, Seconds(t0, Clock::now()));
        ++runs;
    } while (Clock::now() < end || runs < 3);
    return best;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

constexpr int kRate = 44100;
constexpr int kSourceRate = 22050;

std::vector<int16_t> Tone(int frames, int voice)
{
    std::vector<int16_t> v(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i) v[size_t(i)] = int16_t(8000 * std::sin(i * (0.01 + voice * 0.0007)));
    return v;
}

std::string Wav(const std::vector<int16_t>& pcm)
{
    auto put32 = [](std::string& s, uint32_t v) { for (int i = 0; i < 4; ++i) s.push_back(char(v >> (8 * i))); };
    auto put16 = [](std::string& s, uint16_t v) { s.push_back(char(v)); s.push_back(char(v >> 8)); };
    std::string f = "RIFF";
    put32(f, uint32_t(36 + pcm.size() * 2));
    f += "WAVEfmt ";
    put32(f, 16);
    put16(f, 1);
    put16(f, 1);
    put32(f, kSourceRate);
    put32(f, kSourceRate * 2);
    put16(f, 2);
    put16(f, 16);
    f += "data";
    put32(f, uint32_t(pcm.size() * 2));
    f.append(reinterpret_cast<const char*>(pcm.data()), pcm.size() * 2);
    return f;
}

float Pitch(int voice) { return 0.8f + 0.4f * float(voice % 17) / 16.0f; }
int Pan(int voice) { return (voice * 37) % 201 - 100; }

/// Seconds our mixer needs for `frames` output frames of `voices` voices.
double OursMix(int voices, int frames)
{
    orb::platform::SetAudioOutputKind(orb::platform::AudioOutputKind::Pull);
    auto output = orb::platform::CreateAudioOutput();
    orb::platform::SetAudioOutputKind(orb::platform::AudioOutputKind::System);
    orb::CMixer& mixer = orb::CMixer::Instance();
    mixer.Open(*output, kRate, 16);
    std::vector<std::string> files;
    std::vector<std::unique_ptr<orb::CSoundBuffer>> sounds;
    for (int v = 0; v < voices; ++v) {
        files.push_back(Wav(Tone(kSourceRate, v)));
        sounds.push_back(std::make_unique<orb::CSoundBuffer>());
        sounds.back()->Create(files.back().data(), unsigned(files.back().size()), false);
        sounds.back()->PlayEx(90, Pan(v), Pitch(v), true);
    }
    std::vector<int16_t> out(512 * 2);
    const double t = BestTime([&] {
        for (int done = 0; done < frames; done += 512) output->Pull(out.data(), 512);
    });
    sounds.clear();
    mixer.Close();
    return t;
}

#ifdef ORB_BENCH_HAVE_OPENAL
double OpenAlMix(int voices, int frames)
{
    auto openLoopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!openLoopback || !render) return -1;
    ALCdevice* device = openLoopback(nullptr);
    if (!device) return -1;
    const ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_SHORT_SOFT,
                            ALC_FREQUENCY, kRate, ALC_MONO_SOURCES, voices + 16, ALC_HRTF_SOFT, ALC_FALSE, 0};
    ALCcontext* context = alcCreateContext(device, attrs);
    alcMakeContextCurrent(context);
    std::vector<ALuint> buffers(static_cast<size_t>(voices)), sources(static_cast<size_t>(voices));
    alGenBuffers(voices, buffers.data());
    alGenSources(voices, sources.data());
    for (int v = 0; v < voices; ++v) {
        const std::vector<int16_t> pcm = Tone(kSourceRate, v);
        alBufferData(buffers[size_t(v)], AL_FORMAT_MONO16, pcm.data(), ALsizei(pcm.size() * 2), kSourceRate);
        const ALuint s = sources[size_t(v)];
        alSourcei(s, AL_BUFFER, ALint(buffers[size_t(v)]));
        alSourcei(s, AL_LOOPING, AL_TRUE);
        alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
        alSourcef(s, AL_PITCH, Pitch(v));
        alSourcef(s, AL_GAIN, 0.9f);
        const float x = float(Pan(v)) / 100.0f;
        alSource3f(s, AL_POSITION, x, 0.0f, -std::sqrt(1.0f - x * x));
        alSourcePlay(s);
    }
    std::vector<int16_t> out(512 * 2);
    const double t = BestTime([&] {
        for (int done = 0; done < frames; done += 512) render(device, out.data(), 512);
    });
    alDeleteSources(voices, sources.data());
    alDeleteBuffers(voices, buffers.data());
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
    alcCloseDevice(device);
    return t;
}
#endif

#ifdef ORB_BENCH_HAVE_SDL_MIXER
std::atomic<long long> g_mixedBytes{0};
void CountMixed(void*, Uint8*, int len) { g_mixedBytes += len; }

/// Seconds SDL_mixer needs for `frames` frames, from the frames it mixes in a wall-clock window.
double SdlMixerMix(int voices, int frames)
{
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    setenv("SDL_DISKAUDIODELAY", "0", 1);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return -1;
    if (Mix_OpenAudio(kRate, AUDIO_S16SYS, 2, 512) != 0) return -1;
    Mix_AllocateChannels(voices);
    std::vector<Mix_Chunk*> chunks;
    for (int v = 0; v < voices; ++v) {
        const std::string wav = Wav(Tone(kSourceRate, v));
        Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), int(wav.size())), 1);
        chunks.push_back(chunk);
        Mix_VolumeChunk(chunk, MIX_MAX_VOLUME * 9 / 10);
        const int right = 127 + Pan(v) * 127 / 100;
        Mix_SetPanning(v, Uint8(254 - right), Uint8(right));
        Mix_PlayChannel(v, chunk, -1);
    }
    Mix_SetPostMix(&CountMixed, nullptr);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // warm up
    double best = 1e30;
    for (int i = 0; i < 3; ++i) {
        const long long before = g_mixedBytes;
        const auto t0 = Clock::now();
        std::this_thread::sleep_for(std::chrono::duration<double>(g_seconds / 3));
        const double wall = Seconds(t0, Clock::now());
        const double mixedFrames = double(g_mixedBytes - before) / 4;
        if (mixedFrames > 0) best = std::min(best, wall * frames / mixedFrames);
    }
    Mix_SetPostMix(nullptr, nullptr);
    Mix_HaltChannel(-1);
    for (Mix_Chunk* chunk : chunks) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return best;
}
#endif

void Ratio(const char* what, double ours, double peer)
{
    if (peer <= 0) {
        std::printf("%-44s ours %9.3f ms   peer unavailable\n", what, ours * 1e3);
        return;
    }
    std::printf("%-44s ours %9.3f ms   peer %9.3f ms   ratio %.2fx\n", what, ours * 1e3, peer * 1e3, ours / peer);
}

// --- decoding ------------------------------------------------------------------------------------

double OursDecode(const std::string& file)
{
    std::vector<char> out(65536);
    return BestTime([&] {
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
        const long long base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? (long long)f->pos : (long long)f->data->size();
        const long long t = base + off;
        if (t < 0 || t > (long long)f->data->size()) return -1;
        f->pos = size_t(t);
        return 0;
    };
    cb.tell_func = [](void* src) -> long { return long(static_cast<MemFile*>(src)->pos); };
    return BestTime([&] {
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
        const sf_count_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? sf_count_t(f->pos) : sf_count_t(f->data->size());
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
    return BestTime([&] {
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

double OursMidi(const std::string& song)
{
    orb::CMidiReader reader(kRate);
    reader.SetLoader(new orb::CMemoryLoader(song.data(), unsigned(song.size())));
    if (!reader.Open()) return -1;
    std::vector<int16_t> out(size_t(kRate) * 2);
    return BestTime([&] {
        reader.Seek(0);
        unsigned got = 0;
        reader.Read(out.data(), kRate * 4, &got);
    });
}

double FluidMidi(const std::string& song)
{
    fluid_settings_t* settings = new_fluid_settings();
    fluid_settings_setnum(settings, "synth.sample-rate", kRate);
    fluid_settings_setint(settings, "synth.reverb.active", 0);
    fluid_settings_setint(settings, "synth.chorus.active", 0);
    fluid_settings_setstr(settings, "player.timing-source", "sample");
    fluid_synth_t* synth = new_fluid_synth(settings);
    fluid_synth_sfload(synth, orb::platform::MidiSoundFontPath(), 1);
    std::vector<int16_t> out(size_t(kRate) * 2);
    fluid_player_t* player = nullptr;
    const double t = BestTime([&] {
        if (player) {
            fluid_player_stop(player);
            delete_fluid_player(player);
        }
        fluid_synth_system_reset(synth);
        player = new_fluid_player(synth);
        fluid_player_add_mem(player, song.data(), song.size());
        fluid_player_play(player);
        fluid_synth_write_s16(synth, kRate, out.data(), 0, 2, out.data(), 1, 2);
    });
    fluid_player_stop(player);
    delete_fluid_player(player);
    delete_fluid_synth(synth);
    delete_fluid_settings(settings);
    return t;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 1) g_seconds = std::max(0.1, std::atof(argv[1]));
    const int frames = kRate;  // one second of output
    const int voices = 64;

    std::printf("Mixer: %d mono %d Hz voices, pitched and panned, one second at %d Hz stereo\n", voices, kSourceRate, kRate);
    // Rounds alternate between the mixers and each keeps its best: load from other processes on a
    // shared machine then hits both alike.
    double ours = 1e30, openAl = 1e30, sdlMixer = 1e30;
    for (int round = 0; round < 3; ++round) {
        ours = std::min(ours, OursMix(voices, frames));
#ifdef ORB_BENCH_HAVE_OPENAL
        openAl = std::min(openAl, OpenAlMix(voices, frames));
#endif
    }
#ifdef ORB_BENCH_HAVE_SDL_MIXER
    sdlMixer = SdlMixerMix(voices, frames);
#endif
    (void)openAl;  // peers that are not installed are skipped
    (void)sdlMixer;
    const double perVoiceFrame = ours / (double(voices) * frames) * 1e9;
    std::printf("  ours: %.2f ns per voice-frame\n", perVoiceFrame);
#ifdef ORB_BENCH_HAVE_OPENAL
    Ratio("  vs OpenAL Soft loopback", ours, openAl);
#endif
#ifdef ORB_BENCH_HAVE_SDL_MIXER
    Ratio("  vs SDL_mixer (panned, no pitch)", ours, sdlMixer);
#endif
    const double many = OursMix(256, frames);
    std::printf("256 voices: %.3f ms per second of output = %.2f%% of one core (target < 10%%)\n", many * 1e3, many * 100);

    std::printf("Decoding ten seconds of a tone written by libsndfile in each format:\n");
    const struct { const char* name; int format; } kinds[] = {
        {"Ogg Vorbis", SF_FORMAT_OGG | SF_FORMAT_VORBIS}, {"IMA ADPCM WAV", SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM},
        {"MS ADPCM WAV", SF_FORMAT_WAV | SF_FORMAT_MS_ADPCM}, {"GSM 6.10 WAV", SF_FORMAT_WAV | SF_FORMAT_GSM610},
        {"A-law WAV", SF_FORMAT_WAV | SF_FORMAT_ALAW},
    };
    for (const auto& kind : kinds) {
        const std::string file = EncodedTone(kind.format);
        if (file.empty()) continue;
        const bool ogg = (kind.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_OGG;
        Ratio((std::string("  ") + kind.name + (ogg ? " vs vorbisfile" : " vs libsndfile")).c_str(), OursDecode(file),
              ogg ? VorbisDecode(file) : SndfileDecode(file));
    }
    const std::string song = MidiSong();
    Ratio("One second of MIDI vs FluidSynth direct", OursMidi(song), FluidMidi(song));
    std::printf("(decode and MIDI targets: ratio <= 1.05; mixer target: ratio <= 1.0)\n");
    return 0;
}
