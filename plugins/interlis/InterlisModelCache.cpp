/*
 * Compares whole model texts under one process-wide lock. find turns a weak entry into an owning
 * pointer before it looks at the text, so a hit cannot expire between the comparison and the
 * return.
 */
#include "InterlisModelCache.h"

#include <algorithm>
#include <mutex>

namespace {

// State of the process: the entries that may still be in use.
struct ModelCacheState {
    std::mutex mutex;
    std::vector<std::weak_ptr<const InterlisParsedModel>> entries;
};

ModelCacheState& state()
{
    static ModelCacheState s;
    return s;
}

} // namespace

namespace interlisModelCache {

std::shared_ptr<const InterlisParsedModel> find(std::string_view text)
{
    ModelCacheState& s = state();
    const std::lock_guard<std::mutex> lock(s.mutex);
    for (const std::weak_ptr<const InterlisParsedModel>& entry : s.entries)
        if (std::shared_ptr<const InterlisParsedModel> model = entry.lock(); model && model->text == text)
            return model;
    return nullptr;
}

void keep(const std::shared_ptr<const InterlisParsedModel>& model)
{
    ModelCacheState& s = state();
    const std::lock_guard<std::mutex> lock(s.mutex);
    // Expired entries are dropped only here, so after each call the list holds the live ones and
    // the new one.
    std::erase_if(s.entries, [](const std::weak_ptr<const InterlisParsedModel>& entry) { return entry.expired(); });
    s.entries.push_back(model);
}

} // namespace interlisModelCache
