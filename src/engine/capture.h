// Capture mode: a game run unattended and recorded, chosen from outside through environment variables
// read when the engine initiates, so the game's code stays unchanged:
//     ORB_CAPTURE_FRAMES=N  capture mode on: the frame loop ends after N frames, as if the frame
//                           function had returned true; the game then ends the way it always does
//     ORB_CAPTURE_EVERY=K   a snapshot every K frames, frame-000030.png ... (0 or unset: none)
//     ORB_CAPTURE_DIR=dir   where snapshots go (created when missing; the working folder by default);
//                           the last frame is always saved there as last.png
//     ORB_CAPTURE_FORMAT=f  the snapshots' format: png (the default), bmp, jpg or tga
//     ORB_CAPTURE_WAV=file  capture mode on: what the mixer played goes into a WAV file
// In capture mode the window stays hidden, message boxes go to standard error and the mixer's output
// goes to no sound device: the engine pulls it every frame for the time that has passed.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/audio_output.h"

namespace orb {

struct CaptureSettings {
    int frames = 0;      ///< frames to run; 0: until the game ends the loop
    int every = 0;       ///< snapshot period in frames; 0: only the last frame
    std::string folder;  ///< snapshot folder with a trailing '/', or "" for the working folder
    int format = 1;      ///< ORB_IMAGE_FORMAT of the snapshots (PNG)
    std::string extension = "png";
    std::string wavFile;  ///< WAV file of the mixed sound; "" for none

    /// Capture mode is on when a frame count or a WAV file is given.
    bool IsOn() const { return frames > 0 || !wavFile.empty(); }
};

/// Reads the settings through `lookup` (getenv, or a table in tests). Counts that are not whole
/// positive numbers are taken as unset, and so is an unknown snapshot format.
CaptureSettings ReadCaptureSettings(const char* (*lookup)(const char* name));

class CCapture {
public:
    static CCapture& Instance();

    /// Reads the environment. In capture mode: hidden windows, headless message boxes and the pull
    /// audio output, so call it before the window and the audio device are made. False when off.
    bool Begin();
    /// Writes the capture line into the log (after the initiation report).
    void LogSettings() const;
    /// After each frame: pulls the sound of the time passed into the WAV file and saves the snapshot
    /// due. True when the frame count is reached and the loop should end.
    bool AfterFrame();
    /// When the loop ends (the render device still holds the last frame): saves last.png, completes
    /// the WAV file and leaves capture mode.
    void End();

    bool IsOn() const { return on_; }

private:
    CCapture() = default;
    /// Saves the back buffer as `baseName` plus the format's extension in the snapshot folder.
    void Snapshot(const char* baseName) const;
    void PullSound();
    void OpenWav();
    void CloseWav();

    bool on_ = false;
    bool folderMissing_ = false;
    platform::AudioOutputKind previousOutput_ = platform::AudioOutputKind::System;
    CaptureSettings settings_;
    int frame_ = 0;
    std::uint64_t startMs_ = 0;       // when audio started: the sound of the time since then is pulled
    std::uint64_t framesPulled_ = 0;  // audio frames pulled so far
    std::FILE* wav_ = nullptr;
    std::uint64_t wavDataBytes_ = 0;
    int wavFrequency_ = 0;
    int wavBits_ = 0;
};

}  // namespace orb
