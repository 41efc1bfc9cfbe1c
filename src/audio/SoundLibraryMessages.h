#pragma once
// The sound library below SDL prints its own errors on standard error: without a sound card ALSA
// writes a dozen lines while SDL looks for a device. They are routed to nothing; the player says
// in one line of its own that it plays without sound.

namespace orvane {

// Call before SDL's audio starts; safe to call again.
void SilenceSoundLibraryMessages();

}  // namespace orvane
