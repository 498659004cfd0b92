/*
 * Builds four generation settings boxes, each from a table whose rows point into one process-wide
 * settings struct and whose keyword function turns the chosen grouping into the format name. The
 * table function runs before the base class is constructed, which works because the struct is a
 * function-local static, created on first use and kept until the process ends. Two instances of
 * the same box therefore share their variables.
 */
#include "SetGenIn.h"

#include "SetFileIn.h"

namespace {

TBoxTable ntxGenTable()
{
    TBoxTable table;
    table.Caption = "NTX Generation Settings";
    table.Settings = {NtxGroupingRow(&SetNtxGenIn().EntityGroupBy)};
    // Reads the grouping when the keyword is asked for, not when the table is built, so a choice
    // stored after construction still counts.
    table.Keyword = [](QString& format) { format = NtxKeyword(SetNtxGenIn().EntityGroupBy); };
    return table;
}

TBoxTable autocadGenTable()
{
    TBoxTable table;
    table.Caption = "AutoCAD Generation Settings";
    table.Settings = {EntityGroupByRow(&SetAutocadGenIn().EntityGroupBy)};
    table.Keyword = [](QString& format) { format = AutocadKeyword(SetAutocadGenIn().EntityGroupBy); };
    return table;
}

TBoxTable dgnGenTable()
{
    auto& u = SetDgnGenIn();
    TBoxTable table;
    table.Caption = "Design File Settings";
    table.Settings = {DgnGroupingRow(&u.ElementGroupBy), DgnLinkagesRow(&u.Linkages), DgnFrammeRow(&u.Framme)};
    // Grouping 1 gives designScan; any other value, the default 0 included, gives designGeom.
    table.Keyword = [](QString& format) { format = SetDgnGenIn().ElementGroupBy == 1 ? "designScan" : "designGeom"; };
    return table;
}

TBoxTable grdGenTable()
{
    TBoxTable table;
    table.Caption = "PenMetrics GRD Generation Settings";
    table.Settings = {GrdSchemaRow(&SetGrdGenIn().EntityGroupBy)};
    table.Keyword = [](QString& format) { format = GrdKeyword(SetGrdGenIn().EntityGroupBy); };
    return table;
}

} // namespace

TNTXGenInSettings& SetNtxGenIn()
{
    static TNTXGenInSettings unit;
    return unit;
}
TAutocadGenInSettings& SetAutocadGenIn()
{
    static TAutocadGenInSettings unit;
    return unit;
}
TDgnGenInSettings& SetDgnGenIn()
{
    static TDgnGenInSettings unit;
    return unit;
}
TGrdGenInSettings& SetGrdGenIn()
{
    static TGrdGenInSettings unit;
    return unit;
}

void ResetFileGenerationBoxes()
{
    // Assigns into the existing object, so row pointers held by a box that is already built stay
    // valid.
    SetNtxGenIn() = {};
    SetAutocadGenIn() = {};
    SetDgnGenIn() = {};
    SetGrdGenIn() = {};
}

TNTXGenIn::TNTXGenIn(QWidget* owner) : TTableSettingsBox(owner, ntxGenTable())
{
    setObjectName("NTXGenIn");
}

TAutocadGenIn::TAutocadGenIn(QWidget* owner) : TTableSettingsBox(owner, autocadGenTable())
{
    setObjectName("AutocadGenIn");
}

TDgnGenIn::TDgnGenIn(QWidget* owner) : TTableSettingsBox(owner, dgnGenTable())
{
    setObjectName("DgnGenIn");
}

TGrdGenIn::TGrdGenIn(QWidget* owner) : TTableSettingsBox(owner, grdGenTable())
{
    setObjectName("GrdGenIn");
}
