#pragma once
// The numbered message catalogue. On the first lookup every file of the messages folder under the
// framework home is read into one table; it is never read again, even when that load stopped on an
// error (only the first lookup sees that error). Files are taken from the last listed to the first, so
// for a number defined in several files the first-listed file's text wins. The listing is sorted
// (ASCII, ignoring case, then byte order) so that the winner does not depend on the file system.

#include "statinfo.h"

namespace kvt
{

extern const RWCString CATALOGUE_MESSAGES_FOLDER;
extern const RWCString CATALOGUE_SEPARATOR;

class MessageCatalogue
{
public:
    // The message's text with %0, %1, ... replaced by the parameters in list order, "(#N) " in front when
    // VKX_MSG_NUM_OUTPUT was set at load; or a status.
    static Status lookup(long number, const MessageParameters& parameters, RWCString& text);

    static Status load(const RWCString& home);
    static Status parseFile(const RWCString& path);

    // Forgets the table and the number-prefix flag, as at start-up.
    static void reset();
};

} // namespace kvt
