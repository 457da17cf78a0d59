// Movie decoders come from the FFmpeg module (liborbanix-ffmpeg.so), loaded at the first movie: FFmpeg
// and the hundred libraries it needs cost a program nothing until it plays one.
#include "platform/movie_decoder.h"

#include "platform/module.h"

namespace orb::platform {

std::unique_ptr<IMovieDecoder> OpenMovieDecoder(const char* path, MovieOpenError* error)
{
    using OpenFunc = IMovieDecoder* (*)(const char*, MovieOpenError*);
    static const auto open = reinterpret_cast<OpenFunc>(FindModuleSymbol(kMovieModule, "orb_open_movie_decoder"));
    if (!open) {
        if (error) *error = MovieOpenError::NoDecoder;
        return nullptr;
    }
    return std::unique_ptr<IMovieDecoder>(open(path, error));
}

}  // namespace orb::platform
