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
