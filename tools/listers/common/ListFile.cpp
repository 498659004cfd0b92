/*
 * Sends names to an owned file or a borrowed stream through one target pointer, which is null
 * until open succeeds or useStream is called; until then writing and closing answer false.
 */
#include "ListFile.h"

namespace listers {

bool ListFile::open(const std::string& path)
{
    file.open(path, std::ios::out | std::ios::trunc);
    target = file.is_open() ? &file : nullptr;
    return target != nullptr;
}

void ListFile::useStream(std::ostream& stream)
{
    target = &stream;
}

bool ListFile::writeLine(std::string_view name)
{
    if (!target)
        return false;
    *target << name << '\n';
    target->flush();
    return target->good();
}

bool ListFile::close()
{
    if (!target)
        return false;
    // A borrowed stream stays the target and can still be written to afterwards.
    if (target != &file)
        return target->flush().good();
    file.close();
    target = nullptr;
    // Stream failure flags stick, so an earlier failed write also makes this false.
    return !file.fail();
}

void say(std::ostream& out, std::string_view text)
{
    out << text << '\n' << std::flush;
}

std::string outputFileError(const std::string& path)
{
    return "output file error: " + path;
}

} // namespace listers
