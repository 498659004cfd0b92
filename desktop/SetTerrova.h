#pragma once
// The Terrova boxes: TTerrovaIn (source TERROVA, also for generation: ODBC server, user, password,
// schema, table list and an SQL statement) and TTerrovaOut (destination TERROVA: the connection, what
// an error does, the writer mode). Server, schema and tables are browsed through dsnscout,
// ownerscout and relscout.

#include "DatabaseBox.h"

struct SetTerrovaInState {
    QString Server, UserID, Password, TableList, Schema;
    QStringList SQLStatement;
};
SetTerrovaInState& SetTerrovaIn();

struct SetTerrovaOutState {
    QString Server, UserID, Password, Schema;
    bool Abort = false;
    bool Rollback = true;
    int Mode = 0;
};
SetTerrovaOutState& SetTerrovaOut();

void ResetSetTerrovaUnits();

class TTerrovaIn : public TDatabaseSettingsBox {
public:
    explicit TTerrovaIn(QWidget* Owner = nullptr, const QString& ShortName = {});
};

class TTerrovaOut : public TDatabaseSettingsBox {
public:
    explicit TTerrovaOut(QWidget* Owner = nullptr, const QString& ShortName = {});
};
