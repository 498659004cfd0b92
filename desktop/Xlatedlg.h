#pragma once
// What the Translate dialog remembers between its runs. Drops, start-up arguments and the dialog
// library preset the source through it before the Translate command runs.

#include <QString>

struct XlatedlgState {
    QString LastSourceFormat;  // short name of the source format chosen last, "" = guess it
    QString LastSourceDataset; // the source dataset(s), several joined by ","
};

XlatedlgState& Xlatedlg();
// Back to the state at program start (for tests).
void ResetXlatedlgUnit();
