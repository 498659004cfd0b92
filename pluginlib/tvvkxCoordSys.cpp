/*
 * Reads the system's parameters as name and value pairs and decides by UNITS, ignoring case: a
 * value beginning with deg gives 9 decimals, any other value 3.
 */
#include "tvvkxCoordSys.h"

#include <strings.h>

#include "tvvkxString.h"

int tvvkxSystemDecimals(IVKXCoordSysManager* systems, const char* name)
{
    tvvkxStringArray params;
    if (systems == nullptr || name == nullptr || *name == '\0' || systems->fetchParameters(name, params) != 0)
        return -1;
    for (int i = 0; i + 1 < params.entries(); i += 2)
        if (strcasecmp(params.elementAt(i), "UNITS") == 0)
            return strncasecmp(params.elementAt(i + 1), "deg", 3) == 0 ? tvDegreeDecimals : tvMetreDecimals;
    return -1;
}
