#pragma once
// Status objects: every failing operation of the framework returns a new StatusInfo that the caller
// owns; an empty Status means success. Nothing throws. Each place that passes a status upward adds its
// source position, so the location reads from the outermost place to the innermost.

#include "RWCString.h"
#include "RWTValOrderedVector.h"

#include <memory>
#include <string_view>

// The source position of the line where it stands, for statuses and their locations.
#define KVT_HERE __LINE__, __FILE_NAME__

namespace kvt
{

// Every status this program makes carries this code.
inline constexpr int KVT_STATUS_CODE = 16;

// The texts that fill a numbered message's placeholders; parameter 0 fills %0.
using MessageParameters = RWTValOrderedVector<RWCString>;

class StatusInfo;
using Status = std::unique_ptr<StatusInfo>;

class StatusInfo
{
public:
    // A status whose location is prefix, then "(" file ":" line ")" when a file is given.
    StatusInfo(int code, RWCString text, std::string_view prefix, int line, const char* file);
    virtual ~StatusInfo() = default;

    // Makes the location prefix + "(" file ":" line ")" + " - " + the old location.
    StatusInfo& addLocation(std::string_view prefix, int line, const char* file);

    // The status of a numbered message, or the catalogue's own status when the message cannot be had.
    static Status fromMessage(long number, int line, const char* file, const MessageParameters& parameters);

    int code() const { return code_; }
    const RWCString& text() const { return text_; }
    const RWCString& location() const { return location_; }
    long messageNumber() const { return messageNumber_; }

    void appendText(std::string_view more) { text_ += more; }

private:
    int code_;
    RWCString text_;
    RWCString location_;
    long messageNumber_ = 0;
};

// A new status with the program's status code.
Status makeStatus(RWCString text, int line, const char* file);

MessageParameters messageParameters();
MessageParameters messageParameters(const RWCString& first);
MessageParameters messageParameters(const RWCString& first, const RWCString& second, const RWCString& third,
                                    const RWCString& fourth);

// The text of a numbered message; when the catalogue cannot give it, the catalogue's failure text.
RWCString messageText(long number, const MessageParameters& parameters);

} // namespace kvt
