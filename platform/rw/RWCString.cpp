/*
 * Upper-casing compares bytes against a to z and never asks the locale, while line reading takes
 * bytes straight from the stream buffer and therefore sets the stream's state bits itself.
 */
#include "RWCString.h"

RWCString rwToUpper(std::string_view text)
{
    RWCString upper(text);
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return upper;
}

bool rwReadLine(std::istream& in, RWCString& text)
{
    text.clear();
    // The true argument keeps leading blanks and empty lines, which the sentry would otherwise
    // skip.
    std::istream::sentry ok(in, true);
    if (!ok) {
        return false;
    }
    std::streambuf* buffer = in.rdbuf();
    bool readAny = false;
    for (;;) {
        const int c = buffer->sbumpc();
        if (c == std::char_traits<char>::eof()) {
            // A last line without an end still counts as read: failbit is set only when no byte
            // came.
            in.setstate(readAny ? std::ios::eofbit : std::ios::eofbit | std::ios::failbit);
            return readAny;
        }
        readAny = true;
        if (c == '\n') {
            return true;
        }
        if (c == '\r') {
            if (buffer->sgetc() == '\n') {
                buffer->sbumpc();
            }
            return true;
        }
        text.push_back(static_cast<char>(c));
    }
}
