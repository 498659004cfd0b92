#pragma once
// The engine's INTERLIS reader: it reads its three settings, logs them and lets the transfer reader open
// the model and transfer files of the dataset; schema and data features come from the transfer reader.
//
// Settings, each from the open parameters (bare names, case-sensitive, each followed by its value) or
// else from the last mapping-file line "<keyword>_<NAME> value": COMPLEX_FEATURE_HANDLING ("combine",
// any case, is on; the default; the translator's settings box writes it as COMPLEX_FEATURE), STROKE_ARCS ("yes", any case, is on; the default) and ARC_DEVIATION
// (a number, 0.5 by default).

#include <initializer_list>
#include <string>

#include "InterlisTransferReader.h"
#include "tvtString.h"
#include "tvvkxFeature.h"
#include "tvvkxString.h"
#include "vkxinterfaces.h"

class InterlisReader final : public IVKXReader {
public:
    // The engine objects of the latest VKX_createReader, used by every reader of the module.
    struct EngineSet {
        IVKXLogFile* log = nullptr;
        IVKXMappingFile* mapping = nullptr;
        IVKXCoordSysManager* coordSys = nullptr;
    };
    static EngineSet& readerSet();

    static constexpr int kId = 174092;
    static constexpr int kFailed = 702001;

    InterlisReader(const char* typeName, const char* keyword);
    InterlisReader(const InterlisReader&) = delete;
    InterlisReader& operator=(const InterlisReader&) = delete;

    int open(const char* dataset, IVKXStringArray& params) override;
    int abort() override { return 0; }
    // The files close when the reader is destroyed.
    int close() override { return 0; }
    int id() override { return kId; }
    int read(IVKXFeature& feature, int& endOfData) override;
    int readSchema(IVKXFeature& feature, int& endOfSchema) override;

    bool combine() const { return combine_ != 0; }
    bool strokeArcs() const { return strokeArcs_ != 0; }
    const tvArcDeviation& arcDeviation() const { return arcDeviation_; }

private:
    void logMessage(int number, const char* param, int level = VKX_LOG_INFORM) { logMessage(number, {param}, level); }
    void logMessage(int number, std::initializer_list<const char*> params, int level = VKX_LOG_INFORM);
    // The value of a bare setting name in the open parameters; false when it is not there.
    bool parameterValue(const char* name, std::string& value) const;
    // Calls apply with the value of every mapping-file line "<keyword>_<name>", in file order.
    template <typename Apply> void forEachMappingValue(const char* name, Apply apply);
    // Sets flag from the setting (its value equals onValue, any case); false when it is not given.
    bool lookupFlag(const char* name, const char* onValue, bool& flag);
    void lookupDeviation();

    tvtString attributeNames_[tvuFeature::attributeNameCount];
    tvvkxFeature feature_;
    std::int32_t opened_ = 0;
    tvvkxStringArray parameters_;
    tvvkxString typeName_;
    tvvkxString keyword_;
    tvtString dataset_;
    InterlisTransferReader transfer_;
    std::int32_t combine_ = 1;
    std::int32_t strokeArcs_ = 1;
    tvArcDeviation arcDeviation_;
    tvvkxStringArray messageParameters_;
};
