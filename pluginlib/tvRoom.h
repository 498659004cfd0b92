#pragma once
// Buffers that a plug-in keeps from one record to the next keep their room, up to this much: one that a
// huge value made grow gives its room back once the value is handed on, so that the value is not held
// while the next features are read and written. Giving back empties the buffer.

#include <cstddef>
#include <string>

#include "tvtString.h"

inline constexpr std::size_t tvRoomKept = std::size_t(1) << 20;

inline void tvGiveBackRoom(std::string& text)
{
    if (text.capacity() > tvRoomKept)
        std::string().swap(text);
}

inline void tvGiveBackRoom(tvtString& text)
{
    if (text.capacity() > tvRoomKept)
        text = tvtString();
}
