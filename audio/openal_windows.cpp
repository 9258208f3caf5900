// OpenAL on Windows: the library is loaded when the game first calls it. Windows ships no OpenAL,
// and the game must start without one: where OpenAL32.dll (OpenAL Soft's, or a sound card's
// own) is installed beside the game or on the system's search path, every call goes to it;
// where none is, opening a device fails and the game runs silent, as on a machine without a
// sound device. Only the functions the audio room calls are here; extensions come through
// alcGetProcAddress as everywhere.
#define WIN32_LEAN_AND_MEAN
#include <AL/al.h>
#include <AL/alc.h>
#include <windows.h>

namespace {

HMODULE openAlLibrary() {
  static HMODULE library = LoadLibraryW(L"OpenAL32.dll");
  return library;
}

template <typename Function>
Function openAlFunction(const char* name) {
  HMODULE library = openAlLibrary();
  if (library == nullptr) return nullptr;
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}

}  // namespace

// FORWARD(result, name, (parameters), (arguments), what it gives without the library)
#define IRONFLAG_AL_FORWARD(result, name, parameters, arguments, missing) \
  extern "C" result AL_APIENTRY name parameters {                         \
    using Function = result(AL_APIENTRY*) parameters;                     \
    static const Function function = openAlFunction<Function>(#name);     \
    if (function == nullptr) return missing;                              \
    return function arguments;                                            \
  }
#define IRONFLAG_AL_FORWARD_VOID(name, parameters, arguments)         \
  extern "C" void AL_APIENTRY name parameters {                       \
    using Function = void(AL_APIENTRY*) parameters;                   \
    static const Function function = openAlFunction<Function>(#name); \
    if (function != nullptr) function arguments;                      \
  }

IRONFLAG_AL_FORWARD_VOID(alBufferData,
                         (ALuint buffer, ALenum format, const ALvoid* data, ALsizei size,
                          ALsizei freq),
                         (buffer, format, data, size, freq))
IRONFLAG_AL_FORWARD_VOID(alDeleteBuffers, (ALsizei n, const ALuint* buffers), (n, buffers))
IRONFLAG_AL_FORWARD_VOID(alDeleteSources, (ALsizei n, const ALuint* sources), (n, sources))
IRONFLAG_AL_FORWARD_VOID(alGenBuffers, (ALsizei n, ALuint* buffers), (n, buffers))
IRONFLAG_AL_FORWARD_VOID(alGenSources, (ALsizei n, ALuint* sources), (n, sources))
IRONFLAG_AL_FORWARD(ALenum, alGetError, (void), (), AL_INVALID_OPERATION)
IRONFLAG_AL_FORWARD_VOID(alGetListenerf, (ALenum param, ALfloat* value), (param, value))
IRONFLAG_AL_FORWARD_VOID(alGetSourcei, (ALuint source, ALenum param, ALint* value),
                         (source, param, value))
IRONFLAG_AL_FORWARD_VOID(alListenerf, (ALenum param, ALfloat value), (param, value))
IRONFLAG_AL_FORWARD_VOID(alSourcePlay, (ALuint source), (source))
IRONFLAG_AL_FORWARD_VOID(alSourceQueueBuffers, (ALuint source, ALsizei nb, const ALuint* buffers),
                         (source, nb, buffers))
IRONFLAG_AL_FORWARD_VOID(alSourceStop, (ALuint source), (source))
IRONFLAG_AL_FORWARD_VOID(alSourcef, (ALuint source, ALenum param, ALfloat value),
                         (source, param, value))
IRONFLAG_AL_FORWARD_VOID(alSourcei, (ALuint source, ALenum param, ALint value),
                         (source, param, value))

IRONFLAG_AL_FORWARD(ALCcontext*, alcCreateContext, (ALCdevice * device, const ALCint* attrlist),
                    (device, attrlist), nullptr)
IRONFLAG_AL_FORWARD(ALCboolean, alcMakeContextCurrent, (ALCcontext * context), (context), ALC_FALSE)
IRONFLAG_AL_FORWARD_VOID(alcDestroyContext, (ALCcontext * context), (context))
IRONFLAG_AL_FORWARD(ALCcontext*, alcGetCurrentContext, (void), (), nullptr)
IRONFLAG_AL_FORWARD(ALCdevice*, alcGetContextsDevice, (ALCcontext * context), (context), nullptr)
IRONFLAG_AL_FORWARD(ALCdevice*, alcOpenDevice, (const ALCchar* devicename), (devicename), nullptr)
IRONFLAG_AL_FORWARD(ALCboolean, alcCloseDevice, (ALCdevice * device), (device), ALC_FALSE)
IRONFLAG_AL_FORWARD(ALCboolean, alcIsExtensionPresent, (ALCdevice * device, const ALCchar* extname),
                    (device, extname), ALC_FALSE)
IRONFLAG_AL_FORWARD(void*, alcGetProcAddress, (ALCdevice * device, const ALCchar* funcname),
                    (device, funcname), nullptr)
// Without the library there are no devices: an empty list.
IRONFLAG_AL_FORWARD(const ALCchar*, alcGetString, (ALCdevice * device, ALCenum param),
                    (device, param), "")
IRONFLAG_AL_FORWARD_VOID(alcGetIntegerv,
                         (ALCdevice * device, ALCenum param, ALCsizei size, ALCint* values),
                         (device, param, size, values))
IRONFLAG_AL_FORWARD(ALCdevice*, alcCaptureOpenDevice,
                    (const ALCchar* devicename, ALCuint frequency, ALCenum format,
                     ALCsizei buffersize),
                    (devicename, frequency, format, buffersize), nullptr)
IRONFLAG_AL_FORWARD(ALCboolean, alcCaptureCloseDevice, (ALCdevice * device), (device), ALC_FALSE)
IRONFLAG_AL_FORWARD_VOID(alcCaptureStart, (ALCdevice * device), (device))
IRONFLAG_AL_FORWARD_VOID(alcCaptureStop, (ALCdevice * device), (device))
IRONFLAG_AL_FORWARD_VOID(alcCaptureSamples, (ALCdevice * device, ALCvoid* buffer, ALCsizei samples),
                         (device, buffer, samples))
