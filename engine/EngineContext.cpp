/*
 * Sets up the state a run shares: message texts load at construction, the format registry on first
 * request.
 */
#include "EngineContext.h"

namespace vkxengine {

EngineContext::EngineContext(std::string home, std::FILE* out)
    : home_(std::move(home)), log_(&catalogue_, out), coordSys_(home_ + "coordsys.db")
{
    catalogue_.load(home_ + "messages");
}

const FormatRegistry* EngineContext::registry(std::string& error)
{
    // A failed load leaves the flag unset, so the next call tries again.
    if (!registryLoaded_) {
        if (!registry_.load(home_ + kRegistryFile, error))
            return nullptr;
        registryLoaded_ = true;
    }
    return &registry_;
}

} // namespace vkxengine
