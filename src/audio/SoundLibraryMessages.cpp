#include "audio/SoundLibraryMessages.h"

#include <alsa/asoundlib.h>

namespace orvane {
namespace {

// ALSA's error handler, in its own signature; the message is dropped.
void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

// SDL opens the same libasound that the program links, so the handler reaches its calls too.
void SilenceSoundLibraryMessages() { snd_lib_error_set_handler(&IgnoreAlsaError); }

}  // namespace orvane
