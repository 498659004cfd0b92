#pragma once
// Coordinate systems by name, from the installation's coordsys.db (Name|Description|Group|Datum|
// Ellipsoid|Projection|Units, "%" standing for "|" inside a field). The engine transforms nothing; it
// only answers what a system is.

#include "vkxinterfaces.h"

#include <map>
#include <string>
#include <vector>

namespace vkxengine {

// The fields of one "|"-separated data-file line, "%" read as "|".
std::vector<std::string> dataFileFields(std::string_view line);

class EngineCoordSysManager final : public IVKXCoordSysManager {
public:
    explicit EngineCoordSysManager(std::string dataFile) : dataFile_(std::move(dataFile)) {}
    EngineCoordSysManager(const EngineCoordSysManager&) = delete;
    EngineCoordSysManager& operator=(const EngineCoordSysManager&) = delete;
    ~EngineCoordSysManager() = default;

    // Fills name/value pairs DESCRIPTION, GROUP, DATUM, ELLIPSOID, PROJECTION, UNITS; 0 when found.
    int fetchParameters(const char* name, IVKXStringArray& params) override;

private:
    void load();

    std::string dataFile_;
    bool loaded_ = false;
    std::map<std::string, std::vector<std::string>> systems_;
};

} // namespace vkxengine
