#pragma once
// The engine's reader of SICAD sequential-data sets. Settings come from the open parameters (name and
// value pairs after the first entry), else from the mapping file's keyword + "_" + name lines (the
// last one wins): COMPLEX_FEATURE_HANDLING ("combine" assembles surfaces; default), STROKE_ARCS
// ("yes" strokes arcs into lines; default), ARC_DEVIATION (the largest distance of a stroked arc
// from the true one; 0.5).

#include <string>

#include "SICADScanner.h"
#include "tvvkxString.h"
#include "vkxinterfaces.h"

class SICADReader final : public IVKXReader {
public:
    SICADReader(IVKXLogFile* log, IVKXMappingFile* mapping, const char* typeName, const char* keyword);
    ~SICADReader() override = default;

    int open(const char* dataset, IVKXStringArray& params) override;
    int abort() override { return 0; }
    int close() override;
    int id() override { return 153025; }
    int read(IVKXFeature& feature, int& end) override;
    int readSchema(IVKXFeature& feature, int& end) override;

    bool strokeArcs() const { return strokeArcs_; }
    bool complexHandling() const { return complexHandling_; }
    const tvArcDeviation& arcDeviation() const { return deviation_; }

private:
    int openSet(const char* dataset, IVKXStringArray& params);
    int readNext(IVKXFeature& feature, int& end);
    int readSchemaNext(IVKXFeature& feature, int& end);
    bool getParameter(const std::string& name, std::string& value) const;
    bool mappingValue(const std::string& name, std::string& value) const;
    void readArcDeviation();
    void log(int number, std::initializer_list<std::string> params, int level = VKX_LOG_INFORM);

    IVKXLogFile* log_;
    IVKXMappingFile* mapping_;
    tvvkxStringArray parameters_;
    SICADScanner scanner_;
    bool complexHandling_ = true;
    bool strokeArcs_ = true;
    tvArcDeviation deviation_;
    unsigned calls_ = 0;
    bool dataStarted_ = false;
    tvvkxString typeName_;
    tvvkxString keyword_;
    std::string dataset_;
};

// The banner both objects log when they open.
const char* sicadBanner();
