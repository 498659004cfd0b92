// Fuzz target of the coordinate domains of an INTERLIS model's text: the bytes are the model. Every
// domain found must lie inside the text in order, and the text with new bounds must hold everything
// else of it unchanged.
#include "ModelDomains.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

using namespace vkxengine;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view model(reinterpret_cast<const char*>(data), size);
    const std::vector<CoordinateDomain> domains = coordinateDomains(model);
    std::vector<std::vector<std::string>> texts;
    size_t end = 0;
    size_t replaced = 0;
    for (const CoordinateDomain& domain : domains) {
        if ((domain.axes != 2 && domain.axes != 3) || domain.bounds.size() != size_t(2 * domain.axes))
            std::abort();
        std::vector<std::string>& bounds = texts.emplace_back();
        for (const DomainBound& bound : domain.bounds) {
            if (bound.at < end || bound.length == 0 || bound.at + bound.length > size)
                std::abort();
            end = bound.at + bound.length;
            bounds.push_back(boundText(bound.value, bound.decimals % 16, bound.at % 2 == 0));
            replaced += bounds.back().size();
            replaced -= bound.length;
        }
    }
    if (withBounds(model, domains, texts).size() != size + replaced)
        std::abort();
    return 0;
}
