#pragma once
// What a stub program was handed on its standard input, for its record: read to its end without
// waiting (the suite hands a child a pipe it has already filled and closed, or /dev/null), line ends
// shown as "\n" so that the record stays one line. Nothing is read from a terminal.

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <unistd.h>

inline std::string standardInputText()
{
    if (isatty(0))
        return {};
    const int flags = fcntl(0, F_GETFL);
    if (flags < 0 || fcntl(0, F_SETFL, flags | O_NONBLOCK) != 0)
        return {};
    std::string text;
    char chunk[4096];
    for (ssize_t n; (n = read(0, chunk, sizeof chunk)) != 0;) {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            break;
        for (ssize_t i = 0; i < n; ++i)
            text += chunk[i] == '\n' ? std::string("\\n") : chunk[i] == '\r' ? std::string("\\r") : std::string(1, chunk[i]);
    }
    fcntl(0, F_SETFL, flags);
    return text;
}
