#include "Xlatedlg.h"

XlatedlgState& Xlatedlg()
{
    static XlatedlgState unit;
    return unit;
}

void ResetXlatedlgUnit()
{
    Xlatedlg() = {};
}
