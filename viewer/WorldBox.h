#pragma once
// A box in dataset coordinates: the view box of a paint and the hint with which the document asks
// its views to repaint an area. Only x and y are filled; z stays undefined.

#include "mfc/Afx.h"

#include <cmath>
#include <limits>

// The viewer's undefined value: the quiet not-a-number with the sign bit set.
inline double UndefinedValue()
{
    return -std::numeric_limits<double>::quiet_NaN();
}

class CWorldBox : public mfc::CObject {
public:
    double minX = UndefinedValue(), minY = UndefinedValue(), minZ = UndefinedValue();
    double maxX = UndefinedValue(), maxY = UndefinedValue(), maxZ = UndefinedValue();
};
