#pragma once
// The coordinate domains of an INTERLIS model's text, where a run that transforms coordinates into
// another system gives the source's model new bounds (SourceModel.h): every COORD2 and COORD3 with its
// bounds, minima first, then maxima, found as the model's readers find them, outside comments ("!!" to
// the end of the line) and explanations ("//" to "//"). Everything else of the text stays as it is.

#include <string>
#include <string_view>
#include <vector>

namespace vkxengine {

struct DomainBound {
    size_t at = 0;     // where its text stands in the model's text
    size_t length = 0; // of that text
    double value = 0;
    int decimals = 0; // the digits after its decimal point
};

struct CoordinateDomain {
    int axes = 2;                    // COORD2 or COORD3
    std::vector<DomainBound> bounds; // axes minima, then axes maxima
    const DomainBound& minimum(int axis) const { return bounds[size_t(axis)]; }
    const DomainBound& maximum(int axis) const { return bounds[size_t(axes + axis)]; }
    // As the model writes it: "480000.000 70000.000 .. 850000.000 310000.000".
    std::string text(std::string_view model) const;
};

// In the order the text gives them; a COORD2 or COORD3 not followed by its numbers is none.
std::vector<CoordinateDomain> coordinateDomains(std::string_view model);

// The number with the decimals, rounded down (up: rounded up), without an exponent.
std::string boundText(double value, int decimals, bool up);

// The text with the bounds' texts replaced, each by the text given for it (in the order of
// coordinateDomains, minima then maxima of each).
std::string withBounds(std::string_view model, const std::vector<CoordinateDomain>& domains,
                       const std::vector<std::vector<std::string>>& texts);

} // namespace vkxengine
