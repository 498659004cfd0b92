#pragma once
// The coordinate systems the engine names to a writer: how many decimals keep a millimetre of their
// coordinates.

#include "vkxinterfaces.h"

inline constexpr int tvMetreDecimals = 3;
inline constexpr int tvDegreeDecimals = 9;

// The decimals that hold a millimetre in the engine's coordinate system of that name, by its units: 9
// in degrees, 3 in metres. -1 when no name is given, the engine does not know the system or gives it no
// units.
int tvvkxSystemDecimals(IVKXCoordSysManager* systems, const char* name);
