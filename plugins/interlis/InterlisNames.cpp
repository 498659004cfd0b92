#include "InterlisNames.h"

#include <cstdio>

#include "InterlisScanner.h"

namespace {

bool isKeyword(std::int32_t token)
{
    return token >= TOKEN_NO && token <= TOKEN_OVERLAPPING;
}

std::string characterProblem(unsigned char c)
{
    if (c == ' ')
        return "it contains a blank";
    char text[8];
    if (c < 0x20 || c >= 0x7f)
        std::snprintf(text, sizeof text, "\\x%02X", c);
    else
        std::snprintf(text, sizeof text, "%c", c);
    return std::string("it contains the character `") + text + "'";
}

} // namespace

std::string interlisNameProblem(const std::string& name)
{
    if (name.empty())
        return "it is empty";
    InterlisScanner scanner(name);
    const std::int32_t token = scanner.nextToken();
    if (isKeyword(token) && scanner.nextToken() == TOKEN_END)
        return "it is an INTERLIS keyword";
    // the name as far as the scanner takes it as one (a keyword as far as its letters go); the
    // character after it is the one in the way
    std::size_t valid = 0;
    if (token == TOKEN_NAME)
        valid = scanner.tokenText().length();
    else if (isKeyword(token))
        valid = name.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
    if (valid >= name.size())
        return {};
    if (valid == 0 && name[0] >= '0' && name[0] <= '9')
        return "it begins with a digit";
    return characterProblem(static_cast<unsigned char>(name[valid]));
}
