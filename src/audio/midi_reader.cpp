// Standard MIDI File timing and the MIDI reader.
#include "audio/midi_reader.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/midi_synth.h"

namespace orb {

namespace {

// Big-endian for the SMF header and chunks; Le32 below is little-endian for RIFF chunk sizes.
uint32_t Be32(const uint8_t* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}
uint32_t Le32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Used when no tempo event sits at tick 0, and in place of any zero tempo.
constexpr uint32_t kDefaultTempo = 500000;  // 120 beats per minute

/// Reads a variable-length quantity; false past `end` or beyond four bytes.
bool ReadVar(const uint8_t*& p, const uint8_t* end, uint32_t* value)
{
    uint32_t v = 0;
    // Each byte adds 7 bits, and a set high bit means more follow. Example: 0x81 0x00 gives 128. A
    // fifth continuation byte fails.
    for (int i = 0; i < 4; ++i) {
        if (p >= end) return false;
        const uint8_t b = *p++;
        v = v << 7 | (b & 0x7F);
        if (!(b & 0x80)) {
            *value = v;
            return true;
        }
    }
    return false;
}

/// Walks one track's events, collecting tempo changes; the track's end tick, or false.
bool ScanTrack(const uint8_t* p, const uint8_t* end, std::vector<MidiSong::Tempo>* tempos, uint64_t* endTick)
{
    // 64-bit so the sum of many 32-bit deltas cannot wrap.
    uint64_t tick = 0;
    uint8_t status = 0;
    while (p < end) {
        uint32_t delta = 0;
        if (!ReadVar(p, end, &delta)) return false;
        tick += delta;
        if (p >= end) return false;
        uint8_t byte = *p;
        // A byte with the high bit set is a new status and is consumed. Otherwise it is the first
        // data byte under the previous status (running status) and stays for the branch below.
        if (byte & 0x80) {
            ++p;
            status = byte;
        } else if (status == 0) {
            return false;  // running status without a status
        }
        if (status == 0xFF) {
            if (p >= end) return false;
            const uint8_t type = *p++;
            uint32_t len = 0;
            if (!ReadVar(p, end, &len) || len > uint32_t(end - p)) return false;
            // Set Tempo: three big-endian bytes of microseconds per quarter note, recorded at the
            // current tick.
            if (type == 0x51 && len == 3) tempos->push_back({tick, uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]});
            p += len;
            status = 0;  // meta events cancel running status
            // End of Track stops the scan, and bytes after it are ignored.
            if (type == 0x2F) break;
        } else if (status == 0xF0 || status == 0xF7) {
            uint32_t len = 0;
            if (!ReadVar(p, end, &len) || len > uint32_t(end - p)) return false;
            p += len;
            status = 0;
        } else {
            const unsigned kind = status & 0xF0;
            // Program change and channel pressure carry one data byte, other channel messages two.
            // Any other system status (0xF1..0xFE) is rejected.
            const unsigned bytes = (kind == 0xC0 || kind == 0xD0) ? 1 : 2;
            if (status >= 0xF0 || unsigned(end - p) < bytes) return false;
            p += bytes;
        }
    }
    *endTick = tick;
    return true;
}

}  // namespace

bool LooksLikeMidi(const void* data, uint32_t size)
{
    const auto* p = static_cast<const uint8_t*>(data);
    if (!p) return false;
    if (size >= 4 && std::memcmp(p, "MThd", 4) == 0) return true;
    return size >= 12 && std::memcmp(p, "RIFF", 4) == 0 && std::memcmp(p + 8, "RMID", 4) == 0;
}

bool ParseMidiSong(const void* data, uint32_t size, MidiSong* song)
{
    const auto* p = static_cast<const uint8_t*>(data);
    if (!LooksLikeMidi(data, size)) return false;
    if (std::memcmp(p, "RIFF", 4) == 0) {
        // RMID: the SMF is the "data" chunk.
        const uint64_t end = std::min<uint64_t>(uint64_t(Le32(p + 4)) + 8, size);
        uint64_t pos = 12;
        const uint8_t* smf = nullptr;
        uint32_t smfSize = 0;
        while (pos + 8 <= end) {
            const uint32_t len = Le32(p + pos + 4);
            if (std::memcmp(p + pos, "data", 4) == 0) {
                smf = p + pos + 8;
                // The data chunk's length is clipped to the bytes actually left in the block.
                smfSize = uint32_t(std::min<uint64_t>(len, size - (pos + 8)));
                break;
            }
            // RIFF chunks are padded to an even length.
            pos += 8 + uint64_t(len) + (len & 1);
        }
        if (!smf || smfSize < 4 || std::memcmp(smf, "MThd", 4) != 0) return false;
        p = smf;
        size = smfSize;
    }
    // 14 bytes hold the MThd tag, the header length, the format, the track count and the division.
    if (size < 14) return false;
    const uint32_t headerLen = Be32(p + 4);
    if (headerLen < 6 || uint64_t(headerLen) + 8 > size) return false;
    song->smf = p;
    song->smfSize = size;
    song->format = unsigned(p[8]) << 8 | p[9];
    const unsigned tracks = unsigned(p[10]) << 8 | p[11];
    const unsigned division = unsigned(p[12]) << 8 | p[13];
    // Only format 0 with exactly one track and format 1 are accepted; format 2 is rejected.
    if (song->format > 1 || tracks == 0 || (song->format == 0 && tracks != 1)) return false;
    song->smpte = (division & 0x8000) != 0;
    // In SMPTE form the high byte is minus the frames per second and the low byte is ticks per
    // frame. Example: 0xE728 gives 25 * 40 = 1000 ticks per second.
    song->division = song->smpte ? unsigned(-int8_t(division >> 8)) * (division & 0xFF) : division;
    if (song->division == 0) return false;
    song->tempos.clear();
    song->lastTick = 0;
    uint64_t pos = 8 + uint64_t(headerLen);
    unsigned found = 0;
    // Chunks not tagged MTrk are skipped; reading stops once the header's track count has been
    // found.
    while (found < tracks && pos + 8 <= size) {
        const uint32_t len = Be32(p + pos + 4);
        const uint64_t bodyEnd = pos + 8 + uint64_t(len);
        if (bodyEnd > size) return false;
        if (std::memcmp(p + pos, "MTrk", 4) == 0) {
            uint64_t endTick = 0;
            if (!ScanTrack(p + pos + 8, p + bodyEnd, &song->tempos, &endTick)) return false;
            song->lastTick = std::max(song->lastTick, endTick);
            ++found;
        }
        pos = bodyEnd;
    }
    if (found == 0) return false;
    // A stable sort keeps same-tick tempos in file order. The later one then rules, because the
    // earlier one spans zero ticks.
    std::stable_sort(song->tempos.begin(), song->tempos.end(),
                     [](const MidiSong::Tempo& a, const MidiSong::Tempo& b) { return a.tick < b.tick; });
    // A tempo at tick 0 is guaranteed, so MicrosAt and TickAt always have a first segment.
    if (song->tempos.empty() || song->tempos.front().tick != 0)
        song->tempos.insert(song->tempos.begin(), {0, kDefaultTempo});
    for (auto& tempo : song->tempos) {
        // A zero tempo would make TickAt divide by zero.
        if (tempo.microsPerQuarter == 0) tempo.microsPerQuarter = kDefaultTempo;
    }
    return true;
}

double MidiSong::MicrosAt(uint64_t tick) const
{
    // SMPTE time ignores tempo: division is ticks per second.
    if (smpte) return double(tick) * 1e6 / division;
    double micros = 0;
    for (size_t i = 0; i < tempos.size(); ++i) {
        const uint64_t from = tempos[i].tick;
        if (from >= tick) break;
        // Each tempo covers the span up to the next tempo or to `tick`. Example: division 480 and
        // 500000 us per quarter put tick 960 at 1000000 us.
        const uint64_t to = i + 1 < tempos.size() ? std::min(tempos[i + 1].tick, tick) : tick;
        micros += double(to - from) * tempos[i].microsPerQuarter / division;
    }
    return micros;
}

uint64_t MidiSong::TickAt(double micros) const
{
    // A hair of tolerance: a time computed from a tick maps back to that tick.
    constexpr double kEpsilon = 1e-6;
    if (smpte) return uint64_t(micros * division / 1e6 + kEpsilon);
    double at = 0;
    for (size_t i = 0; i < tempos.size(); ++i) {
        const double perTick = double(tempos[i].microsPerQuarter) / division;
        if (i + 1 < tempos.size()) {
            const double span = double(tempos[i + 1].tick - tempos[i].tick) * perTick;
            // `micros` falls inside this segment, so its offset is converted at this segment's
            // rate.
            if (at + span > micros) return tempos[i].tick + uint64_t((micros - at) / perTick + kEpsilon);
            at += span;
        } else {
            // The last tempo extends without end.
            return tempos[i].tick + uint64_t((micros - at) / perTick + kEpsilon);
        }
    }
    return 0;
}

CMidiReader::CMidiReader(unsigned rate) : rate_(rate) {}

CMidiReader::~CMidiReader() = default;

void CMidiReader::Close()
{
    renderer_.reset();
    CWaveReader::Close();
}

bool CMidiReader::Open()
{
    if (!IsOpen() || rate_ == 0) return false;
    if (!ParseMidiSong(loader->Data(), loader->Size(), &song_)) return false;
    // Example: a song of 1000000 us at 44100 Hz is 44100 frames. The frame count times 4 bytes
    // must fit the 32-bit size that GetSize reports.
    const double frames = std::ceil(song_.MicrosAt(song_.lastTick) * rate_ / 1e6);
    if (frames < 1 || frames * 4 > 0xFFFFFFFF) return false;
    renderer_ = platform::CreateMidiSynth();
    if (!renderer_->Open(song_.smf, song_.smfSize, rate_)) {
        renderer_.reset();
        return false;
    }
    // 16-bit stereo PCM: 4 bytes per frame.
    format = WaveFormat{};
    format.formatTag = 1;
    format.channels = 2;
    format.samplesPerSec = rate_;
    format.bitsPerSample = 16;
    format.blockAlign = 4;
    format.avgBytesPerSec = rate_ * 4;
    frames_ = uint32_t(frames);
    position_ = 0;
    return true;
}

bool CMidiReader::Read(void* buffer, unsigned size, unsigned* read)
{
    if (read) *read = 0;
    if (!IsOpen() || !renderer_) return false;
    // Only whole frames are rendered, capped at those left. At the end nothing is written and the
    // call still returns true.
    const uint32_t frames = std::min<uint32_t>(size / 4, frames_ - position_);
    if (frames > 0) renderer_->Render(static_cast<int16_t*>(buffer), frames);
    position_ += frames;
    if (read) *read = frames * 4;
    return true;
}

bool CMidiReader::Seek(unsigned frame)
{
    // Seeking to frames_ itself, the end, is allowed.
    if (!renderer_ || frame > frames_) return false;
    // The frame becomes microseconds and then a tick through the tempo map; the renderer restarts
    // from that tick.
    const uint64_t tick = song_.TickAt(double(frame) * 1e6 / rate_);
    if (!renderer_->Restart(uint32_t(std::min<uint64_t>(tick, 0x7FFFFFFF)))) return false;
    position_ = frame;
    return true;
}

}  // namespace orb
