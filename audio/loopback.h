// Sound on a virtual clock: OpenAL Soft's loopback device (ALC_SOFT_loopback) mixes only when
// asked, so a scripted run renders exactly the samples of each pass's step and the sources play,
// end and are processed in virtual time, whatever the machine's load. Everything mixed can also
// be written to a WAV file. The audio code above the device (pool, sources, buffers, queue) is
// the game's own.
//
// Index
//   Device       open as the output device of initAudio
//   Rendering    the samples of a number of milliseconds, remainder carried
//   Recording    16-bit stereo WAV of what is mixed
#pragma once

#include <AL/alc.h>

#include <cstdint>
#include <string>

constexpr int LOOPBACK_RATE = 44100;          // frames per second of the mix
constexpr int LOOPBACK_CHANNELS = 2;          // stereo
constexpr int LOOPBACK_RENDER_FRAMES = 4096;  // frames rendered per call, at most

// ---------------------------------------------------------------------------------------------
// Device: opens the loopback device and names its render format (float stereo at
// LOOPBACK_RATE) as the context attributes; null when the extension or the format is missing,
// which initAudio then treats as no device.
// ---------------------------------------------------------------------------------------------
ALCdevice* openLoopbackDevice(const ALCint*& contextAttributes);

// ---------------------------------------------------------------------------------------------
// Rendering: mixes ms milliseconds of sound. The fractional frame left over is carried to the
// next call, so 1000 calls of 10 ms render exactly 10 s. Does nothing unless the loopback
// device is the current context's device. Appends to the recording when one is open.
// ---------------------------------------------------------------------------------------------
void renderLoopback(uint32_t ms);
// Frames rendered since the device was opened.
uint64_t loopbackFramesRendered();

// ---------------------------------------------------------------------------------------------
// Recording: from now on every rendered frame is written to path as a 16-bit stereo WAV at
// LOOPBACK_RATE. A recording already open is completed first. False with a reason when the file
// cannot be made.
// ---------------------------------------------------------------------------------------------
bool startLoopbackRecording(const std::string& path, std::string& error);
// Writes the header's lengths and closes the file; true when nothing is open. False with a
// reason when a write failed or the sound outgrew what a WAV file can hold (4 GiB).
bool finishLoopbackRecording(std::string& error);
