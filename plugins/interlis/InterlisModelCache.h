#pragma once
// The parse of a model file, shared by every model of the process that reads the same text while one of
// them lives. From INTERLIS into INTERLIS the reader reads the source's model and the writer a copy of it
// (and a generation asks a writer whether it keeps the model): the model is parsed once, and its
// dictionary is held once.
//
// An entry holds what parsing gave beside the dictionary and the messages it logged, which a model that
// takes the entry logs again as its own. A dictionary in an entry is never changed: a model that would
// build on it makes a copy first. The cache holds its entries weakly: an entry goes with the last model
// that uses it.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "InterlisDictionary.h"
#include "tvtString.h"

// What a parse sets in its model beside the dictionary.
struct InterlisModelSettings {
    std::uint8_t formatFree = 0;
    std::int32_t lineSize = 0;
    std::int32_t tidSize = 0;
    std::int32_t blankCode = 0;
    std::int32_t undefinedCode = 0;
    std::int32_t continueCode = 0;
    tvtString font;
    std::uint8_t numericTids = 0;
    std::vector<tvtString> topicNames;
    tvtString modelName;
    std::int32_t rootId = NO_ID;
    std::int32_t currentId = NO_ID;
    std::int32_t transferId = NO_ID;
    std::int32_t modelId = NO_ID;
    std::int32_t topicId = NO_ID;
    std::int32_t tableId = NO_ID;
    std::int32_t attributeId = NO_ID;
    std::int32_t lineTableId = NO_ID;
};

struct InterlisParsedModel {
    struct Message {
        int number = 0;
        int level = 0;
        std::vector<std::string> params;
    };
    std::string text; // the model text parsed
    std::shared_ptr<InterlisDictionary> dictionary;
    InterlisModelSettings settings;
    std::vector<Message> messages;
};

namespace interlisModelCache {

// The entry of a model that lives and was parsed from this text; null when there is none.
std::shared_ptr<const InterlisParsedModel> find(std::string_view text);
// Offers the entry to the models that read the same text while the caller holds it.
void keep(const std::shared_ptr<const InterlisParsedModel>& model);

} // namespace interlisModelCache
