#pragma once
// The GOTHIC boxes: TGothIn (source LSL_GOTHIC, also for generation: database number, user,
// password and the query, or all objects) and TGothOut (destination LSL_GOTHIC).

#include "DatabaseBox.h"

struct SetGothInState {
    QString DatabaseName, UserName, Password;
    QStringList QueryStatement;
    bool All = true;
};
SetGothInState& SetGothIn();

struct SetGothOutState {
    QString DatabaseName, UserName, Password;
};
SetGothOutState& SetGothOut();

void ResetSetGothUnits();

class TGothIn : public TDatabaseSettingsBox {
public:
    explicit TGothIn(QWidget* Owner = nullptr, const QString& ShortName = {});
    // The query of every simple and graphic object.
    static const QString AllObjects;
    // All Objects clicked: the memo takes that query and is disabled, or is emptied and enabled.
    void AllClick();
};

class TGothOut : public TDatabaseSettingsBox {
public:
    explicit TGothOut(QWidget* Owner = nullptr, const QString& ShortName = {});
};
