/*
 * Fetches the client's text for a code and wraps it, with the caller's, in a status.
 */
#include "sdeerror.h"

#include "sdeclient.h"

#include <cstring>

namespace sde30
{

kvt::Status sdeErrorStatus(long code, const RWCString& text)
{
    // Zeroed, so the text is empty if the call writes nothing.
    char clientText[SDE_MESSAGE_SIZE] = {};
    SE_error_get_string(code, clientText);
    return kvt::makeStatus(text + ":" + RWCString(clientText, strnlen(clientText, sizeof clientText)),
                           KVT_HERE);
}

} // namespace sde30
