#pragma once
// The SDE 3.0 boxes: TSDE3In (source SDE30: connection, table list with the layerscout browse,
// where clause, search envelope) and TSDE3Out (destination SDE30: connection and the new tables'
// parameters).

#include "DatabaseBox.h"

struct SetSDE3InState {
    QString Server, UserID, Password, Instance = "esri_sde";
    QString LayerList, WhereClause;
    QString LLX = "0", LLY = "0", Width = "0", Height = "0";
    bool UseEnvelope = true;
    bool Clip = true;
    QString Dataset; // the dialog's dataset text: the lister's dataset argument
};
SetSDE3InState& SetSDE3In();

struct SetSDE3OutState {
    QString Server, UserID, Password, Instance = "esri_sde";
    QString Config = "DEFAULTS";
    long double XOrigin = 0, YOrigin = 0, Dimension = 2, Scale = 100;
    long double Grid0 = 100, Grid1 = 1000, Grid2 = 10000;
};
SetSDE3OutState& SetSDE3Out();

void ResetSetSDE3Units();

class TSDE3In : public TDatabaseSettingsBox {
public:
    explicit TSDE3In(QWidget* Owner = nullptr, const QString& ShortName = {});
};

class TSDE3Out : public TDatabaseSettingsBox {
public:
    explicit TSDE3Out(QWidget* Owner = nullptr, const QString& ShortName = {});
    // Leaving the scale: the grid sizes follow it (10000 / scale, then ×10 and ×100); a scale of 0
    // or less leaves them as they are.
    void ScaleExit();
};
