// Movie decoder: reads a movie file and hands out its pictures as 32-bit 0xFFRRGGBB pixels and its
// sound track as interleaved signed 16-bit stereo, one piece at a time, in file order. Synchronous
// and single-threaded: the video player runs it on its decode thread. Implemented with FFmpeg
// (src/platform/ffmpeg/), built as a module of its own and loaded on first use.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace orb::platform {

/// What the file holds, known once it is open.
struct MovieInfo {
    int width = 0, height = 0;     // picture size in pixels
    double durationSeconds = 0;    // the container's duration; 0 when it does not say
    double frameSeconds = 0;       // nominal time between pictures (1/25 when the file does not say)
    bool hasSound = false;         // a sound track that can be decoded
};

/// Why a movie could not be opened.
enum class MovieOpenError { None, CannotOpen, NoVideoStream, NoDecoder };

/// What DecodeNext found.
enum class MovieData { Picture, Sound, End };

class IMovieDecoder {
public:
    virtual ~IMovieDecoder() = default;

    virtual const MovieInfo& Info() const = 0;

    // ---- Output formats (before the first DecodeNext, or after Rewind) ----
    /// Sound comes out at `rate` frames per second, two channels; 0 (the default) skips the sound track.
    virtual void SetSoundRate(int rate) = 0;

    // ---- Decoding ----
    /// Reads and decodes until a picture or a block of sound is ready, or the movie has ended (also
    /// after a read error: what was decoded until then is the movie).
    virtual MovieData DecodeNext() = 0;
    /// Time of the last picture in seconds from the start of the movie (never negative).
    virtual double PictureSeconds() const = 0;
    /// Converts the last picture into `pixels`: width x height 0xFFRRGGBB pixels whose rows are
    /// `pitchBytes` apart (a positive multiple of 64, `pixels` 64-byte aligned), bottom row first
    /// when `bottomUp`. False when there is no picture to convert.
    virtual bool ConvertPicture(uint32_t* pixels, std::ptrdiff_t pitchBytes, bool bottomUp) = 0;
    /// The sound of the last Sound result: `*frames` stereo frames, valid until the next DecodeNext.
    virtual const int16_t* Sound(int* frames) const = 0;
    /// Goes back to the start of the movie; false when the file cannot seek (the decoder then ends).
    virtual bool Rewind() = 0;
};

/// File of the module that implements the decoder (FFmpeg), loaded at the first OpenMovieDecoder.
inline constexpr const char* kMovieModule = "liborbanix-ffmpeg.so";

/// Opens the movie file `path` (an operating-system path, UTF-8, read through the file protocol only:
/// no URLs, no devices or pipes). Null with `*error` set when it is missing, is not a movie, has no
/// picture stream or no decoder for it (NoDecoder also when the decoder module cannot be loaded).
std::unique_ptr<IMovieDecoder> OpenMovieDecoder(const char* path, MovieOpenError* error);

}  // namespace orb::platform

// Ownership: the caller owns the decoder; it holds the file open until destroyed. Sketch:
//     MovieOpenError error;
//     auto movie = OpenMovieDecoder("intro.mkv", &error);
//     while (movie && movie->DecodeNext() != MovieData::End) { ... ConvertPicture(...) ... }
