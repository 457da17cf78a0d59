// Movie decoder on FFmpeg: libavformat demuxes, libavcodec decodes, libswscale converts pictures to
// BGRA (0xFFRRGGBB in memory order on little-endian machines), libswresample turns the sound track
// into interleaved s16 stereo at the mixer's rate. Times come from best_effort_timestamp and start
// at the container's start time.
#include "platform/movie_decoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <sys/stat.h>

#include <string>
#include <vector>

namespace orb::platform {

namespace {

// ---- Owning wrappers of the FFmpeg contexts ----
struct FormatCloser {
    void operator()(AVFormatContext* f) const { avformat_close_input(&f); }
};
struct CodecCloser {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FrameFree {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketFree {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct SwsFree {
    void operator()(SwsContext* s) const { sws_freeContext(s); }
};
struct SwrFree {
    void operator()(SwrContext* s) const { swr_free(&s); }
};
using FormatPtr = std::unique_ptr<AVFormatContext, FormatCloser>;
using CodecPtr = std::unique_ptr<AVCodecContext, CodecCloser>;
using FramePtr = std::unique_ptr<AVFrame, FrameFree>;
using PacketPtr = std::unique_ptr<AVPacket, PacketFree>;

// One decoding thread per stream: the player's decode thread already runs beside the engine thread,
// and FFmpeg's frame threads would add a frame of latency and a picture buffer per thread.
constexpr int kDecoderThreads = 1;

CodecPtr OpenCodec(const AVStream* stream)
{
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec) return nullptr;
    CodecPtr context(avcodec_alloc_context3(codec));
    if (!context || avcodec_parameters_to_context(context.get(), stream->codecpar) < 0) return nullptr;
    context->thread_count = kDecoderThreads;
    context->pkt_timebase = stream->time_base;
    if (avcodec_open2(context.get(), codec, nullptr) < 0) return nullptr;
    return context;
}

// One decoding stream: its codec, its last frame and whether it has given out everything.
struct Track {
    int index = -1;
    CodecPtr codec;
    FramePtr frame{av_frame_alloc()};
    bool drained = false;  // the decoder answered end of stream

    bool IsOpen() const { return codec != nullptr; }
};

class CMovieDecoderFfmpeg final : public IMovieDecoder {
public:
    bool Open(const char* path, MovieOpenError* error);

    const MovieInfo& Info() const override { return info_; }
    void SetSoundRate(int rate) override;
    MovieData DecodeNext() override;
    double PictureSeconds() const override { return pictureSeconds_; }
    bool ConvertPicture(uint32_t* pixels, std::ptrdiff_t pitchBytes, bool bottomUp) override;
    const int16_t* Sound(int* frames) const override
    {
        *frames = int(sound_.size() / 2);
        return sound_.data();
    }
    bool Rewind() override;

private:
    bool ReceivePicture();
    bool ReceiveSound();
    void FeedNextPacket();
    double Seconds(int64_t timestamp, AVRational timeBase) const;

    FormatPtr format_;
    Track video_, audio_;
    PacketPtr packet_{av_packet_alloc()};
    std::unique_ptr<SwsContext, SwsFree> scaler_;
    std::unique_ptr<SwrContext, SwrFree> resampler_;
    int soundRate_ = 0;
    bool endOfFile_ = false;
    bool hasPicture_ = false;
    double pictureSeconds_ = 0;
    int64_t startTime_ = 0;  // in AV_TIME_BASE units
    std::vector<int16_t> sound_;
    MovieInfo info_;
};

bool CMovieDecoderFfmpeg::Open(const char* path, MovieOpenError* error)
{
    *error = MovieOpenError::CannotOpen;
    // Only regular files: a FIFO or a device would block the open or never end.
    struct stat st {};
    if (!path || ::stat(path, &st) != 0 || !S_ISREG(st.st_mode) || !packet_ || !video_.frame || !audio_.frame) {
        return false;
    }
    // "file:" keeps names with a colon from being taken as another protocol; the whitelist keeps
    // playlists inside the file from reaching the network.
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    AVFormatContext* raw = nullptr;
    const std::string url = std::string("file:") + path;
    const int opened = avformat_open_input(&raw, url.c_str(), nullptr, &options);
    av_dict_free(&options);
    if (opened < 0) return false;
    format_.reset(raw);
    if (avformat_find_stream_info(format_.get(), nullptr) < 0) return false;

    *error = MovieOpenError::NoVideoStream;
    video_.index = av_find_best_stream(format_.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (video_.index < 0) return false;
    const AVStream* videoStream = format_->streams[video_.index];
    if (videoStream->disposition & AV_DISPOSITION_ATTACHED_PIC) return false;  // cover art, not a movie
    *error = MovieOpenError::NoDecoder;
    video_.codec = OpenCodec(videoStream);
    if (!video_.codec || video_.codec->width <= 0 || video_.codec->height <= 0) return false;

    audio_.index = av_find_best_stream(format_.get(), AVMEDIA_TYPE_AUDIO, -1, video_.index, nullptr, 0);
    if (audio_.index >= 0) audio_.codec = OpenCodec(format_->streams[audio_.index]);

    startTime_ = format_->start_time != AV_NOPTS_VALUE ? format_->start_time : 0;
    info_.width = video_.codec->width;
    info_.height = video_.codec->height;
    info_.durationSeconds = format_->duration > 0 ? double(format_->duration) / AV_TIME_BASE : 0;
    const AVRational rate = av_guess_frame_rate(format_.get(), const_cast<AVStream*>(videoStream), nullptr);
    info_.frameSeconds = rate.num > 0 && rate.den > 0 ? av_q2d(av_inv_q(rate)) : 1.0 / 25;
    info_.hasSound = audio_.IsOpen();
    *error = MovieOpenError::None;
    return true;
}

double CMovieDecoderFfmpeg::Seconds(int64_t timestamp, AVRational timeBase) const
{
    const double seconds = double(timestamp) * av_q2d(timeBase) - double(startTime_) / AV_TIME_BASE;
    return seconds > 0 ? seconds : 0;
}

void CMovieDecoderFfmpeg::SetSoundRate(int rate)
{
    soundRate_ = info_.hasSound && rate > 0 ? rate : 0;
    resampler_.reset();
}

// ---- Decoding ----
bool CMovieDecoderFfmpeg::ReceivePicture()
{
    if (!video_.IsOpen() || video_.drained) return false;
    const int result = avcodec_receive_frame(video_.codec.get(), video_.frame.get());
    // After the flush a decoder only ever answers with frames and then the end.
    if (result == AVERROR_EOF || (result == AVERROR(EAGAIN) && endOfFile_)) video_.drained = true;
    if (result < 0) return false;
    const AVFrame& frame = *video_.frame;
    if (frame.width != info_.width || frame.height != info_.height) {
        return false;  // a size change mid-stream: the textures are sized once, such pictures are skipped
    }
    const int64_t timestamp = frame.best_effort_timestamp;
    pictureSeconds_ = timestamp != AV_NOPTS_VALUE ? Seconds(timestamp, format_->streams[video_.index]->time_base)
                      : hasPicture_               ? pictureSeconds_ + info_.frameSeconds
                                                  : 0;
    hasPicture_ = true;
    return true;
}

bool CMovieDecoderFfmpeg::ReceiveSound()
{
    if (!audio_.IsOpen() || audio_.drained) return false;
    const int result = avcodec_receive_frame(audio_.codec.get(), audio_.frame.get());
    if (result == AVERROR_EOF || (result == AVERROR(EAGAIN) && endOfFile_)) audio_.drained = true;
    if (result < 0) return false;
    if (soundRate_ == 0) return false;
    const AVFrame& frame = *audio_.frame;
    if (!resampler_) {
        SwrContext* swr = nullptr;
        AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
        AVChannelLayout source = frame.ch_layout;  // the call takes it mutable; a shallow copy serves
        if (swr_alloc_set_opts2(&swr, &stereo, AV_SAMPLE_FMT_S16, soundRate_, &source,
                                AVSampleFormat(frame.format), frame.sample_rate, 0, nullptr) < 0) {
            return false;
        }
        resampler_.reset(swr);
        if (swr_init(swr) < 0) {
            resampler_.reset();
            soundRate_ = 0;  // a layout the resampler refuses: the movie plays without sound
            return false;
        }
    }
    const int capacity = swr_get_out_samples(resampler_.get(), frame.nb_samples);
    if (capacity <= 0) return false;
    sound_.resize(size_t(capacity) * 2);
    auto* out = reinterpret_cast<uint8_t*>(sound_.data());
    const int frames = swr_convert(resampler_.get(), &out, capacity, const_cast<const uint8_t**>(frame.extended_data),
                                   frame.nb_samples);
    if (frames <= 0) return false;
    sound_.resize(size_t(frames) * 2);
    return true;
}

void CMovieDecoderFfmpeg::FeedNextPacket()
{
    if (endOfFile_) return;
    const int read = av_read_frame(format_.get(), packet_.get());
    if (read < 0) {
        // End of file or a read error: flush both decoders, which then hand out what they hold.
        endOfFile_ = true;
        avcodec_send_packet(video_.codec.get(), nullptr);
        if (audio_.IsOpen()) avcodec_send_packet(audio_.codec.get(), nullptr);
        return;
    }
    if (packet_->stream_index == video_.index) {
        avcodec_send_packet(video_.codec.get(), packet_.get());  // a damaged packet is skipped
    } else if (packet_->stream_index == audio_.index && soundRate_ > 0) {
        avcodec_send_packet(audio_.codec.get(), packet_.get());
    }
    av_packet_unref(packet_.get());
}

MovieData CMovieDecoderFfmpeg::DecodeNext()
{
    for (;;) {
        // Each decoder is emptied before the next packet goes in, so a send never finds it full.
        if (ReceivePicture()) return MovieData::Picture;
        if (ReceiveSound()) return MovieData::Sound;
        const bool audioDone = !audio_.IsOpen() || audio_.drained || soundRate_ == 0;
        if (endOfFile_ && video_.drained && audioDone) return MovieData::End;
        FeedNextPacket();
    }
}

bool CMovieDecoderFfmpeg::ConvertPicture(uint32_t* pixels, std::ptrdiff_t pitchBytes, bool bottomUp)
{
    const AVFrame& frame = *video_.frame;
    if (!hasPicture_ || !pixels || pitchBytes <= 0 || pitchBytes % 64 != 0 || !frame.data[0]) return false;
    // Point sampling: the size does not change, so only the colour conversion runs.
    scaler_.reset(sws_getCachedContext(scaler_.release(), frame.width, frame.height, AVPixelFormat(frame.format),
                                       info_.width, info_.height, AV_PIX_FMT_BGRA, SWS_POINT, nullptr, nullptr,
                                       nullptr));
    if (!scaler_) return false;
    auto* first = reinterpret_cast<uint8_t*>(pixels);
    int stride = int(pitchBytes);
    if (bottomUp) {
        first += std::ptrdiff_t(info_.height - 1) * pitchBytes;
        stride = -stride;
    }
    uint8_t* planes[4] = {first, nullptr, nullptr, nullptr};
    int strides[4] = {stride, 0, 0, 0};
    return sws_scale(scaler_.get(), frame.data, frame.linesize, 0, frame.height, planes, strides) == info_.height;
}

bool CMovieDecoderFfmpeg::Rewind()
{
    const int seek = av_seek_frame(format_.get(), -1, startTime_, AVSEEK_FLAG_BACKWARD);
    avcodec_flush_buffers(video_.codec.get());
    if (audio_.IsOpen()) avcodec_flush_buffers(audio_.codec.get());
    resampler_.reset();
    hasPicture_ = false;
    pictureSeconds_ = 0;
    sound_.clear();
    if (seek < 0) {
        endOfFile_ = video_.drained = audio_.drained = true;
        return false;
    }
    endOfFile_ = video_.drained = audio_.drained = false;
    return true;
}

}  // namespace

std::unique_ptr<IMovieDecoder> OpenMovieDecoderFfmpeg(const char* path, MovieOpenError* error)
{
    static const bool quiet = [] {
        av_log_set_level(AV_LOG_QUIET);  // failures are the caller's to report, in its own words
        return true;
    }();
    (void)quiet;
    auto decoder = std::make_unique<CMovieDecoderFfmpeg>();
    MovieOpenError ignored;
    if (!decoder->Open(path, error ? error : &ignored)) return nullptr;
    return decoder;
}

}  // namespace orb::platform

// The module's one entry point, found by the engine with dlsym (movie_decoder_module.cpp).
extern "C" __attribute__((visibility("default"))) orb::platform::IMovieDecoder* orb_open_movie_decoder(
    const char* path, orb::platform::MovieOpenError* error)
{
    return orb::platform::OpenMovieDecoderFfmpeg(path, error).release();
}
