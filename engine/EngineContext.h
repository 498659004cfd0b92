#pragma once
// What every run of the engine shares: the installation folder, the message texts, the log, the
// coordinate systems and the format registry. It outlives every plug-in object of the run.

#include "CoordSysManager.h"
#include "FormatRegistry.h"
#include "LogFile.h"
#include "MessageCatalogue.h"

#include <cstdio>
#include <string>

namespace vkxengine {

class EngineContext {
public:
    // home ends in "/"; log lines go to out.
    explicit EngineContext(std::string home, std::FILE* out = stdout);
    EngineContext(const EngineContext&) = delete;
    EngineContext& operator=(const EngineContext&) = delete;

    const std::string& home() const { return home_; }
    EngineLogFile& log() { return log_; }
    EngineCoordSysManager& coordSys() { return coordSys_; }
    // Loaded on first use; nothing, with the reason in error, when it cannot be read.
    const FormatRegistry* registry(std::string& error);

    static constexpr const char* kRegistryFile = "engineformats.db";

private:
    std::string home_;
    MessageCatalogue catalogue_;
    EngineLogFile log_;
    EngineCoordSysManager coordSys_;
    FormatRegistry registry_;
    bool registryLoaded_ = false;
};

} // namespace vkxengine
