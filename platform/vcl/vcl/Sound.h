#pragma once
// Sounds and beeps, through a hook that tests replace to see what would be heard.

#include <QString>

#include <functional>

namespace vcl {

// Beep kinds, with the system's values.
enum : unsigned { MB_OK = 0, MB_ICONQUESTION = 0x20 };

struct SoundRequest {
    enum class Kind { Wave, Beep };
    Kind kind = Kind::Wave;
    QString file;              // Wave: the wave file
    unsigned beepType = MB_OK; // Beep: its kind
};

using SoundHook = std::function<void(const SoundRequest&)>;
SoundHook SetSoundHook(SoundHook hook);

// Plays a wave file without waiting; a sound still playing stops.
void PlaySoundAsync(const QString& file);
void MessageBeep(unsigned type);

} // namespace vcl
