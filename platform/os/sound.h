#pragma once
// Sounds of the desktop programs. A wave file is played without waiting, through the first player
// program found ("aplay", "paplay", "pw-play"); without one nothing is heard and nothing is
// reported, as a machine without a sound card behaves. Starting a sound stops the one still playing.

#include <string>

namespace vkxos {

// True when a player was started for path.
bool playWaveAsync(const std::string& path);
// Stops the sound still playing, if any.
void stopSound();
// The terminal bell, when the program has a terminal; nothing otherwise.
void beep();

} // namespace vkxos
