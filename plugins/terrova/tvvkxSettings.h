#pragma once
// How the Terrova reader and writer find their settings, and the engine objects of the latest create
// call of each kind (the module state the reader and the writer each keep).

#include "tvtString.h"
#include "tvuMessage.h"
#include "vkxinterfaces.h"

#include <vector>

struct tvvkxModule {
    IVKXLogFile* log = nullptr;
    IVKXMappingFile* mapping = nullptr;
    IVKXCoordSysManager* coordSys = nullptr;
    // The names of the arc and ellipse attributes: primary axis, secondary axis, rotation, start, sweep.
    tvtString attributeNames[5];
};

tvvkxModule& tvvkxReaderModule();
tvvkxModule& tvvkxWriterModule();
// Stores the engine objects and (again) the five attribute names.
void tvvkxSetModule(tvvkxModule& module, IVKXLogFile* log, IVKXMappingFile* mapping, IVKXCoordSysManager* coordSys);

// The tables the open readers of the plug-in read, as the database names them (the data source upper
// case, the schema and table as the SELECT names them): a writer in the same process refuses to write
// into one of them, which would write over what the run reads.
struct tvvkxSourceTable {
    tvtString dataSource;
    tvtString schema;
    tvtString table;
    tvtString shownName; // as the reader's messages name it
};
// Replaces what the reader reads (nothing: it reads no table any more).
void tvvkxReading(const void* reader, std::vector<tvvkxSourceTable> tables);
// The table an open reader reads under these names, or null.
const tvvkxSourceTable* tvvkxTableBeingRead(const tvtString& dataSource, const tvtString& schema,
                                            const tvtString& table);

// The mapping-file line whose first word is `key`: true with its further words joined by ":".
bool tvvkxMappingValue(IVKXMappingFile* mapping, const tvtString& key, tvtString& value);
// A value split at colons, searched from its second character: empty pieces stay.
std::vector<tvtString> tvvkxSplitColons(const tvtString& value);

// SERVER, USERID and PASSWORD looked up in this order through lookUp (setting name, value → found);
// false at the first one missing, with its code (260, 265, 266) in `missing`.
struct tvvkxLogin {
    tvtString server, user, password;
};
template <typename LookUp>
bool tvvkxLoginSettings(LookUp lookUp, tvvkxLogin& login, int& missing)
{
    const struct {
        const char* name;
        tvtString& value;
        int code;
    } settings[] = {{"SERVER", login.server, 260}, {"USERID", login.user, 265}, {"PASSWORD", login.password, 266}};
    for (const auto& setting : settings)
        if (!lookUp(setting.name, setting.value)) {
            missing = setting.code;
            return false;
        }
    return true;
}

// Runs one operation of the engine contract: no exception leaves it; one that arrives is logged as 50
// (out of memory) on the message and the operation answers `failure`.
template <typename Operation>
int tvvkxGuarded(tvuMessage& message, int failure, Operation operation)
{
    try {
        return operation();
    } catch (...) {
        message.setError(50);
        return failure;
    }
}
