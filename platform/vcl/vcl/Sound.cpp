#include "Sound.h"

#include "sound.h"

namespace vcl {

namespace {

SoundHook& soundHook()
{
    static SoundHook hook;
    return hook;
}

} // namespace

SoundHook SetSoundHook(SoundHook hook)
{
    return std::exchange(soundHook(), std::move(hook));
}

void PlaySoundAsync(const QString& file)
{
    if (soundHook())
        soundHook()({SoundRequest::Kind::Wave, file, MB_OK});
    else
        vkxos::playWaveAsync(file.toStdString());
}

void MessageBeep(unsigned type)
{
    if (soundHook())
        soundHook()({SoundRequest::Kind::Beep, QString(), type});
    else
        vkxos::beep();
}

} // namespace vcl
