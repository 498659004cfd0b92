/*
 * Caches two texts of the environment library in one static state, each fetched at its first
 * request.
 */
#include "Reg.h"

#include "vkxenv.h"

namespace {

struct RegUnitState {
    QString home;
    QString buildText;
};

RegUnitState& state()
{
    static RegUnitState unit;
    return unit;
}

void fillOnce(QString& cached, void (*ask)(char*))
{
    // An empty text counts as not yet fetched, so an empty answer is asked for again next time.
    if (!cached.isEmpty())
        return;
    char buffer[VKX_ENV_BUFFER_SIZE] = {};
    ask(buffer);
    buffer[VKX_ENV_BUFFER_SIZE - 1] = '\0';
    cached = QString::fromUtf8(buffer);
}

} // namespace

void GetVkxHome(QString& Dir)
{
    fillOnce(state().home, VKX_home);
    Dir = state().home;
}

void GetVkxBuildString(QString& Text)
{
    fillOnce(state().buildText, VKX_buildString);
    Text = state().buildText;
}

void ResetRegUnit()
{
    state() = {};
}
