/*
 * Plays wave files and beeps, or hands the request to the sound hook when one is set. The hook is
 * tested first, so with it neither the output probe nor the notice comes into play. Without it,
 * canBeHeard decides whether to go on. The handler, the probe, the flag and the sound effect share
 * one state object that lasts as long as the process.
 */
#include "Sound.h"

#include "Hook.h"

#include <QApplication>
#include <QAudioDevice>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>

namespace vcl {

namespace {

struct SoundState {
    std::function<void(const QString&)> notice;
    std::function<bool()> probe;
    bool noticeGiven = false;
    QSoundEffect* effect = nullptr; // made on first use, lives with the application
};

SoundState& state()
{
    static SoundState sound;
    return sound;
}

// False (and the notice, the first time) when nothing can be heard.
bool canBeHeard()
{
    if (AudioOutputAvailable())
        return true;
    auto& sound = state();
    // The flag is set only when a handler exists, so sounds asked for earlier do not use up the
    // notice. It is set before the call, so a handler that asks for a sound itself is not called
    // again.
    if (!sound.noticeGiven && sound.notice) {
        sound.noticeGiven = true;
        sound.notice(NoAudioOutputNotice);
    }
    return false;
}

} // namespace

SoundHook SetSoundHook(SoundHook hook)
{
    return detail::replaceHook(std::move(hook));
}

void PlaySoundAsync(const QString& file)
{
    if (detail::hookSlot<SoundHook>()) {
        detail::hookSlot<SoundHook>()({SoundRequest::Kind::Wave, file, MB_OK});
        return;
    }
    // The empty name is tested first, so it cannot trigger the notice.
    if (file.isEmpty() || !canBeHeard())
        return;
    auto& sound = state();
    if (!sound.effect)
        sound.effect = new QSoundEffect(qApp);
    sound.effect->stop();
    sound.effect->setSource(QUrl::fromLocalFile(file));
    sound.effect->play();
}

void MessageBeep(unsigned type)
{
    if (detail::hookSlot<SoundHook>()) {
        detail::hookSlot<SoundHook>()({SoundRequest::Kind::Beep, QString(), type});
        return;
    }
    if (canBeHeard())
        QApplication::beep();
}

void SetNoAudioOutputNotice(std::function<void(const QString&)> notice)
{
    state().notice = std::move(notice);
}

bool AudioOutputAvailable()
{
    if (state().probe)
        return state().probe();
    return !QMediaDevices::audioOutputs().isEmpty();
}

void SetAudioOutputProbe(std::function<bool()> probe)
{
    state().probe = std::move(probe);
}

void ResetNoAudioOutputNotice()
{
    state().noticeGiven = false;
}

} // namespace vcl
