#pragma once
// The engine's INTERLIS writer. open takes everything from the mapping file (its own arguments are
// ignored): the destination from "<keyword>_DATASET", a model to copy beside it from
// "<keyword>_ORIGINAL_MODEL", and one "<keyword>_DEF" line per feature type, which builds the model or,
// when a model lies beside the destination, is checked against it. write adds one transfer object per
// feature; close writes the model file (for a generated model) and the transfer file.
//
// A model beside the destination that the writer generated itself (its first line says so) is the
// user's model no more than the destination is: a run with "_DEF" lines generates the model anew and
// replaces it, where another run's tables would not fit. A model the user put there is used as it
// stands, and when the definitions do not fit it the failure names its file.
//
// The files are complete or absent: the model copied at open, the generated model and the transfer
// file are staged beside the destination and take their names together when close succeeds, the
// model first: the transfer file, the name the user gave, appears only beside the model it was
// written for. A commit stopped between the two renames leaves its note beside the model, which
// readers refuse and the next run into it completes (tvStagedFiles). Abort, a failure (a failing
// close too) and destruction without close remove them and leave the files that were there before as
// they were, and the folders the writer made for them go again; the temporary table files go with
// the writer.

#include <functional>
#include <string>

#include "InterlisModel.h"
#include "tvStagedFile.h"
#include "tvtString.h"
#include "tvvkxFeature.h"
#include "tvvkxLogFile.h"
#include "tvvkxString.h"
#include "vkxinterfaces.h"

class InterlisWriter final : public IVKXWriter {
public:
    // The engine objects of the latest VKX_createWriter, used by every writer of the module.
    struct EngineSet {
        IVKXLogFile* log = nullptr;
        IVKXMappingFile* mapping = nullptr;
        IVKXCoordSysManager* coordSys = nullptr;
    };
    static EngineSet& writerSet();

    static constexpr int kId = 174092;
    static constexpr int kFailed = 702001;

    InterlisWriter(const char* typeName, const char* keyword);
    ~InterlisWriter() override;
    InterlisWriter(const InterlisWriter&) = delete;
    InterlisWriter& operator=(const InterlisWriter&) = delete;

    int open(const char* dataset, IVKXStringArray& params) override;
    int abort() override;
    int close() override;
    int id() override { return kId; }
    int write(const IVKXFeature& feature) override;

    InterlisModel& model() { return model_; }

private:
    int openFromMapping();
    void logMessage(int number, std::initializer_list<std::string> params, int level = VKX_LOG_INFORM);
    // The second word of the last mapping-file line whose first word is the keyword and the suffix.
    std::string lastValue(const char* suffix);
    bool copyOriginalModel(const std::string& from, const std::string& destination, bool replace);
    bool readDestinationModel(const std::string& destination, bool generateNew);
    std::int32_t coordinateDecimals();
    // Hands take every "_DEF" line of the writer's keyword, in file order, until it answers false
    // (false then).
    bool eachDefinition(const std::function<bool(const tvvkxStringArray&)>& take);
    bool generateModel();
    // Whether the mapping file has a "_DEF" line of the writer's keyword.
    bool hasDefinitions();

    tvtString attributeNames_[tvuFeature::attributeNameCount];
    tvvkxFeature feature_;
    tvvkxString typeName_;
    tvvkxString keyword_;
    tvvkxLogFile log_; // the engine's log, telling whether it lost a line
    InterlisModel model_;
    tvvkxStringArray parameters_;
    tvStagedFiles staged_;
    std::string copiedModel_; // the staged copy of the original model, read as the model
    bool opened_ = false;
    bool closed_ = false;
};
