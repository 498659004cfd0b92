#pragma once
// The Oracle Spatial boxes: TOra8SCIn (source ORACLE and ORACLE8I: connection, table list with the
// sdoscout or sdoprobe browse, where clause, search envelope) and TOra8SCOut (destination: connection
// and the layer parameters). The Oracle 8i mode belongs to the box, set for the format it serves.

#include "DatabaseBox.h"

struct SetOra8SCInState {
    QString Service, UserID, Password, LayerList, WhereClause;
    QString LLX = "0", LLY = "0", Width = "0", Height = "0";
    bool UseEnvelope = true;
    bool Clip = true;
};
SetOra8SCInState& SetOra8SCIn();

struct SetOra8SCOutState {
    QString Service, UserID, Password;
    long double Minx = -180, Miny = -90, Maxx = 180, Maxy = 90;
    long double Dimension = 2, Levels = 5, NumTiles = 8;
    int Indexing = 0;
};
SetOra8SCOutState& SetOra8SCOut();

void ResetSetOra8SCUnits();

class TOra8SCIn : public TDatabaseSettingsBox {
public:
    // ShortName "ORACLE8I" sets the Oracle 8i mode.
    explicit TOra8SCIn(QWidget* Owner = nullptr, const QString& ShortName = {});
    void SetOracle8i(bool On) { Oracle8i = On; }
    bool Oracle8i = false;
};

class TOra8SCOut : public TDatabaseSettingsBox {
public:
    explicit TOra8SCOut(QWidget* Owner = nullptr, const QString& ShortName = {});
    // On: the tile count shows and the index creation offers "No", "Yes"; off: "None",
    // "Incremental", "Populate".
    void SetOracle8i(bool On);
    bool Oracle8i = false;
};
