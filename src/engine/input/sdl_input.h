#pragma once
// The SDL2 backend of the input model. Once per frame, before Input::BeginFrame, the app calls
// PumpSdlEvents: it drains SDL's event queue into the Input's queue and returns what the app itself
// must act on (quit, focus, background, fullscreen).
//
// What becomes what:
//  - Keyboard: by the key's label (SDL keycode), falling back to its position (scancode) for keys
//    whose label is not one of ours, e.g. letters of a non-Latin layout. Repeats are dropped.
//  - Mouse: the left button is touch 0 (down, move while held, up); every mouse motion and every
//    touch also sets the pointer. Mouse events that SDL made up from touches are dropped, and so
//    are touch events made up from the mouse, so nothing counts twice.
//  - Fingers: touch 1, 2, ... (the lowest free number), positions from SDL's normalised window
//    coordinates to pixels of screenSize(), y flipped.
//  - Game controllers: opened when SDL reports them (also those present at start), closed when
//    unplugged; all pads merge in the model. Sticks are scaled to -1..1 with y up, triggers 0..1.
//  - Window resizes set the Input's screen size to the window's size in pixels.
//  - Focus loss and entering the background release everything held (Input::ReleaseAll).
//
// Needs SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER); works under the
// dummy video driver, where tests push synthetic events with SDL_PushEvent. Without an initialised
// SDL event system PumpSdlEvents does nothing.

#include "engine/input/input.h"

namespace sky {

struct PlatformEvents {
  bool quit = false;  // window closed, SDL_QUIT, or the system ends the app
  bool focusLost = false;
  bool focusGained = false;
  bool enteredBackground = false;  // mobile: about to be / now in the background
  bool enteredForeground = false;
  bool toggleFullscreen = false;  // F11 or Alt+Enter; that key press is not passed on
};

PlatformEvents PumpSdlEvents(Input& input);

// Closes the controllers the backend opened and forgets fingers and the mouse button that are
// down. Call before SDL_Quit (SDL's event queue and controllers are process-wide, and so is the
// little the backend remembers about them).
void ShutdownSdlInput();

}  // namespace sky
