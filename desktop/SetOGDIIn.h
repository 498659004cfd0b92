#pragma once
// TOGDIIn (source OGDI_READER and IIIOGDI): the layer list with the urlscout browse, the search
// envelope, and the source's own bounds as the last browse reported them.

#include "DatabaseBox.h"

struct SetOGDIInState {
    QString LayerList;
    QString LLX = "0", LLY = "0", MaxX = "0", MaxY = "0";
    bool UseEnvelope = true;
    QString Url; // the dialog's dataset text
    QString MinXBound = "(Unknown)", MinYBound = "(Unknown)", MaxXBound = "(Unknown)", MaxYBound = "(Unknown)";
};
SetOGDIInState& SetOGDIIn();
void ResetSetOGDIInUnit();

class TOGDIIn : public TDatabaseSettingsBox {
public:
    explicit TOGDIIn(QWidget* Owner = nullptr, const QString& ShortName = {});
};
