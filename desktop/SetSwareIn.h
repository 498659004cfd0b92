#pragma once
// TSwareIn (source SPATIALWARE): the data source, the table list with the tabscout browse, the
// search envelope and clipping, and a free-form query. The server version, type, user and password
// are shown for display only and written as fixed values.

#include "DatabaseBox.h"

struct SetSwareInState {
    QString DatabaseName, TableList, FeatureType;
    QStringList SQLStatement;
    QString LLX = "0", LLY = "0", Width = "0", Height = "0";
    bool UseEnvelope = false;
    bool Clip = false;
    // Display only.
    int DatabaseType = 0;
    int SWVersion = 0;
    QString Vacant = "vacant";
    // Not a setting: every box starts with it checked.
    bool SpatialTablesOnly = true;
};
SetSwareInState& SetSwareIn();
void ResetSetSwareInUnit();

class TSwareIn : public TDatabaseSettingsBox {
public:
    explicit TSwareIn(QWidget* Owner = nullptr, const QString& ShortName = {});
};
