#include "Sound.h"

#include "Hook.h"
#include "sound.h"

namespace vcl {

SoundHook SetSoundHook(SoundHook hook)
{
    return detail::replaceHook(std::move(hook));
}

void PlaySoundAsync(const QString& file)
{
    if (detail::hookSlot<SoundHook>())
        detail::hookSlot<SoundHook>()({SoundRequest::Kind::Wave, file, MB_OK});
    else
        vkxos::playWaveAsync(file.toStdString());
}

void MessageBeep(unsigned type)
{
    if (detail::hookSlot<SoundHook>())
        detail::hookSlot<SoundHook>()({SoundRequest::Kind::Beep, QString(), type});
    else
        vkxos::beep();
}

} // namespace vcl
