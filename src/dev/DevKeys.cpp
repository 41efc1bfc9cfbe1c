/*
 * Turns SDL key presses into development actions and applies them to the music channel, whose
 * position drives the demo's clock. Loop marks live in the caller's LoopMarks between calls, and
 * every mark change is pushed to the music through ApplyMarks.
 */
#include "dev/DevKeys.h"

#include <SDL.h>

#include "audio/MusicChannel.h"

namespace orvane {

DevKey InterpretDevKey(const SDL_Event& event) {
  if (event.type != SDL_KEYDOWN) return {};
  const bool shift = (event.key.keysym.mod & KMOD_SHIFT) != 0;
  const double step = shift ? 10.0 : 1.0;
  switch (event.key.keysym.sym) {
    case SDLK_SPACE: return {DevAction::TogglePause};
    case SDLK_LEFT: return {DevAction::Seek, -step};
    case SDLK_RIGHT: return {DevAction::Seek, step};
    case SDLK_HOME: return {DevAction::SeekToStart};
    case SDLK_LEFTBRACKET: return {DevAction::MarkLoopStart};
    case SDLK_RIGHTBRACKET: return {DevAction::MarkLoopEnd};
    case SDLK_BACKSPACE: return {DevAction::ClearLoop};
    case SDLK_TAB: return {DevAction::ToggleOverlay};
    default: return {};
  }
}

namespace {

void ApplyMarks(MusicChannel& music, const LoopMarks& marks) {
  // Only a complete pair with start before end sets a loop; any other state clears the loop that
  // is playing.
  if (marks.start && marks.end && *marks.start < *marks.end) {
    music.SetLoop(*marks.start, *marks.end);
  } else {
    music.ClearLoop();
  }
}

}  // namespace

void ApplyDevKey(const DevKey& key, MusicChannel& music, LoopMarks& marks) {
  // The position is read once, so seeks and marks are taken from where the music stood at the key
  // press: Shift+Left at 4 s asks Seek for -6 s, passed on as is.
  const double now = music.PositionSeconds();
  switch (key.action) {
    case DevAction::TogglePause:
      if (music.paused()) {
        music.Resume();
      } else {
        music.Pause();
      }
      break;
    case DevAction::Seek: music.Seek(now + key.seconds); break;
    case DevAction::SeekToStart: music.Seek(0.0); break;
    case DevAction::MarkLoopStart:
      marks.start = now;
      // A start past the end would make no loop: the end is dropped, to be set again.
      if (marks.end && *marks.end <= now) marks.end.reset();
      ApplyMarks(music, marks);
      break;
    case DevAction::MarkLoopEnd:
      marks.end = now;
      // An end with no start, or with a start at or after it, loops from 0: marking the end at 12
      // s with the start at 15 s gives the loop 0 to 12.
      if (!marks.start || *marks.start >= now) marks.start = 0.0;
      ApplyMarks(music, marks);
      break;
    case DevAction::ClearLoop:
      marks = {};
      music.ClearLoop();
      break;
    case DevAction::ToggleOverlay:
    case DevAction::None: break;
  }
}

}  // namespace orvane
