#pragma once
// Sounds and beeps, through a hook that tests replace to see what would be heard. Without the hook a
// wave file plays through the toolkit's sound effects and a beep is the toolkit's beep. When the
// machine has no audio output, nothing can be heard: the notice handler is told so, once.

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

// The text the notice handler gets when a sound cannot be heard for want of an audio output.
inline const QString NoAudioOutputNotice = QStringLiteral("No audio output: sounds cannot be played");
// Told once a process, when a sound is asked for and no audio output exists.
void SetNoAudioOutputNotice(std::function<void(const QString&)> notice);
// Whether an audio output exists; tests replace the probe (nullptr restores the toolkit's).
bool AudioOutputAvailable();
void SetAudioOutputProbe(std::function<bool()> probe);
// Forgets that the notice was given (for tests).
void ResetNoAudioOutputNotice();

} // namespace vcl
