/*
 * Builds status objects and fetches the numbered texts they carry. fromMessage asks the catalogue
 * for the text and wraps it through makeStatus; if the lookup itself fails, the catalogue's status
 * travels up instead. Locations grow at the front as a status is passed outward.
 */
#include "statinfo.h"

#include "internat.h"
#include "kvtutil.h"

namespace kvt
{

StatusInfo::StatusInfo(int code, RWCString text, std::string_view prefix, int line, const char* file)
    : code_(code), text_(std::move(text))
{
    addLocation(prefix, line, file);
}

StatusInfo& StatusInfo::addLocation(std::string_view prefix, int line, const char* file)
{
    RWCString location(prefix);
    if (file != nullptr) {
        location += "(" + RWCString(file) + ":" + intToText(line) + ")";
    }
    if (!location_.empty()) {
        // A status made at b.cpp:20 and passed on at a.cpp:10 reads "(a.cpp:10) - (b.cpp:20)".
        // Without a file the prefix stands alone.
        location += " - " + location_;
    }
    location_ = std::move(location);
    return *this;
}

Status StatusInfo::fromMessage(long number, int line, const char* file, const MessageParameters& parameters)
{
    RWCString text;
    // The caller then gets a status about the failed lookup, which is not given the requested
    // number, so messageNumber() need not equal what was asked for.
    if (Status status = MessageCatalogue::lookup(number, parameters, text)) {
        status->addLocation("", KVT_HERE);
        return status;
    }
    Status status = makeStatus(std::move(text), line, file);
    status->messageNumber_ = number;
    return status;
}

Status makeStatus(RWCString text, int line, const char* file)
{
    return std::make_unique<StatusInfo>(KVT_STATUS_CODE, std::move(text), "", line, file);
}

MessageParameters messageParameters()
{
    return MessageParameters(64);
}

MessageParameters messageParameters(const RWCString& first)
{
    MessageParameters parameters(64);
    parameters.insert(first);
    return parameters;
}

MessageParameters messageParameters(const RWCString& first, const RWCString& second, const RWCString& third,
                                    const RWCString& fourth)
{
    MessageParameters parameters(64);
    // The order of this list decides the placeholders: first fills %0 and fourth fills %3.
    for (const RWCString* parameter : {&first, &second, &third, &fourth}) {
        parameters.insert(*parameter);
    }
    return parameters;
}

RWCString messageText(long number, const MessageParameters& parameters)
{
    RWCString text;
    // The failure text comes back as an ordinary string, so the caller cannot tell it from the
    // message it asked for.
    if (Status status = MessageCatalogue::lookup(number, parameters, text)) {
        return status->text();
    }
    return text;
}

} // namespace kvt
