/// @file
/// Video playback: one movie file at a time, decoded on a thread of its own and drawn into the scene
/// as a screen quad. Any container and codec FFmpeg reads; the sound track plays with the movie.
#ifndef ORBANIX_VIDEO_H
#define ORBANIX_VIDEO_H

#include <orbanix/export.h>

namespace orb {

/// Opens the movie `file` (a plain file path, GBK or UTF-8 under ORB_UTF8; `\` and `/` both separate folders) without
/// starting it. A movie still loaded is stopped and released first. Logs "载入视频[file]成功."; on failure (no such
/// file, not a movie, no picture stream, pictures larger than the largest texture, or pictures whose two textures and
/// decode pool would need more than a quarter of the memory available) reports "载入视频[file]失败." and returns false.
/// False before System_Initiate.
ORB_API bool Video_LoadFromFile(const char* file);
/// Starts the loaded movie from its beginning (also after it has ended). Nothing after Video_Stop.
ORB_API void Video_Play();
/// Stops the movie and releases it with its textures; Video_GetPlayingTime is then 0 and
/// Video_Play does nothing until the next load.
ORB_API void Video_Stop();
/// While playing: pauses, or resumes a paused movie. A paused movie keeps drawing its last picture.
ORB_API void Video_Pause();
/// True from Video_Play until the movie's end or Video_Stop (also while paused).
ORB_API bool Video_IsPlaying();
/// Volume of the sound track, 0 to 100 (clamped): 0 is -70 dB, 100 full volume, in equal steps of
/// 0.7 dB. Returns to full volume at each load; nothing without a loaded movie.
ORB_API void Video_SetVolume(int volume);
/// Seconds played since Video_Play (pauses excluded, at most the movie's duration); 0 when not playing.
ORB_API double Video_GetPlayingTime();
/// Queues the current picture as a w x h quad with its top-left corner at (x, y): colour white,
/// depth 0.5, default blending, no filtering (ORB_LINEAR_FILTER still applies). Call between
/// Graph_BeginScene and Graph_EndScene. Draws nothing unless Video_IsPlaying.
ORB_API void Video_Render(float x, float y, float w, float h);
/// Video_Render(0, 0, screen width, screen height).
ORB_API void Video_Render();

}  // namespace orb

/// @file
/// Lifetime: the engine owns the movie; Engine_Release stops and frees it. Sketch of an intro:
/// @code
///     if (Video_LoadFromFile("movies\\intro.mkv")) Video_Play();
///     // each frame: Graph_BeginScene(); Video_Render(); Graph_EndScene();
///     //             if (!Video_IsPlaying()) { Video_Stop(); /* go on to the menu */ }
/// @endcode

#endif
