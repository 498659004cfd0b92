#pragma once
// The engine's writer of SICAD sequential data. Its settings are mapping-file lines: keyword +
// "_DATASET" (the output file; the last line wins), keyword + "_DEF" (a record layout per type),
// "SICAD" (values per type), keyword + "_SPAR_FORMAT", and the flag keyword (or type name) +
// "_DEBUG", which tells what happens in the log. Messages go to the engine log as
// 709300 + note.

#include <map>
#include <string>
#include <vector>

#include "SICADFormatter.h"
#include "tvvkxFeature.h"
#include "tvvkxMessage.h"
#include "tvvkxString.h"
#include "vkxinterfaces.h"

class SICADWriter final : public IVKXWriter {
public:
    SICADWriter(IVKXLogFile* log, IVKXMappingFile* mapping, IVKXCoordSysManager* coordSys, const char* typeName,
                const char* keyword);
    ~SICADWriter() override = default;

    int open(const char* dataset, IVKXStringArray& params) override;
    int abort() override;
    int close() override;
    int id() override { return 153029; }
    int write(const IVKXFeature& feature) override;

    bool sparFormat() const { return sparFormat_; }

private:
    int openOutput(const char* dataset, IVKXStringArray& params);
    int writeFeature(const IVKXFeature& feature);
    int closeOutput();
    // The words of every mapping-file line whose first word is the keyword given, first word included.
    std::vector<std::vector<std::string>> mappingLines(const std::string& first) const;
    int printDebug(const char* dataset, IVKXStringArray& params);
    void debugLine(const std::string& text);

    void warn(int note, const std::vector<std::string>& arguments);
    void countHeights(const IVKXFeature& feature);
    void reportHeights();

    static constexpr long kHeightsToldPerType = 3;

    IVKXLogFile* log_;
    IVKXMappingFile* mapping_;
    IVKXCoordSysManager* coordSys_;
    tvvkxString typeName_;
    tvvkxString keyword_;
    bool debug_ = false;
    bool sparFormat_ = false;
    bool opened_ = false;
    tvvkxMessage messages_;
    SICADFormatter formatter_;
    tvtString attributeNames_[tvuFeature::attributeNameCount];
    tvvkxFeature feature_;
    std::map<std::string, long> heightsLost_; // features that had heights, by type
    long volumesRemoved_ = 0; // further volumes of the replaced set that closing removed
};
