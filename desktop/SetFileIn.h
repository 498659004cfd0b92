#pragma once
// Settings boxes of the file-format readers: how the AutoCAD, design-file, NTX, MGE, SICAD,
// INTERLIS, DSFL and GRD readers read, and the FF parameter file of either side. Each box is a table
// over the settings box base; its settings live in its unit's variables below. Several boxes replace
// the format name by the engine reader keyword of the chosen kind.
//
// The generation boxes of the same formats (SetGenIn) reuse the rows and keywords declared at the
// end of this header, each over variables of its own.

#include "SettingsBox.h"

// ---- unit variables (defaults as at the start of the process) ----

struct TAutocadInSettings {
    int EntityGroupBy = 0;
    bool ExpandBlocks = false;
};
struct TDgnInSettings {
    int ElementGroupBy = 0;
    bool ExpandCells = false;
    int UnitType = 0;
    bool Linkages = false;
    bool Framme = false;
};
struct TNTXInSettings {
    int MaskSetting = 1;
    int NameHandling = 0;
    int EntityGroupBy = 1;
};
struct TMGEInSettings {
    QString Datasource;
    QString UserID;
    QString Password;
    bool ExpandCells = true;
    int UnitType = 0;
};
// SICAD and INTERLIS read arcs alike; each has its own variables.
struct TArcInSettings {
    int ComplexFeatureHandle = 0;
    bool ExpandArcs = false;
    long double Deviation = 0;
};
struct TDSFLInSettings {
    long double PointsPer = 3;
};
struct TGrdInSettings {
    int EntityGroupBy = 0;
    bool ExpandBlocks = false;
};
struct TFFSettings {
    QString SourceTemplateFile; // the parameter file the reader creates
    QString DestTemplateFile;   // the parameter file the writer reads
};

TAutocadInSettings& SetAutocadIn();
TDgnInSettings& SetDgnIn();
TNTXInSettings& SetNtxIn();
TMGEInSettings& SetMGEIn();
TArcInSettings& SetSicadIn();
TArcInSettings& SetInterlisIn();
TDSFLInSettings& SetDSFLIn();
TGrdInSettings& SetGrdIn();
TFFSettings& SetFF();
// Every variable of these units back to its default (for tests).
void ResetFileInputBoxes();

// ---- the boxes ----

class TAutocadIn : public TTableSettingsBox {
public:
    explicit TAutocadIn(QWidget* owner = nullptr);
};

class TDgnIn : public TTableSettingsBox {
public:
    explicit TDgnIn(QWidget* owner = nullptr);
};

class TNTXIn : public TTableSettingsBox {
public:
    explicit TNTXIn(QWidget* owner = nullptr);
};

// Refuses an empty datasource: OK keeps the box open, the dialog's check fails and no pair is
// written.
class TMGEIn : public TTableSettingsBox {
public:
    explicit TMGEIn(QWidget* owner = nullptr);
    bool AddMacros(QString& FormatName, vcl::TStringList& Prefixed, vcl::TStringList& Plain,
                   const QString& Prefix) override;

protected:
    bool CheckControls() override;
};

// The deviation field is enabled exactly while arcs are stroked into lines.
class TArcInBox : public TTableSettingsBox {
public:
    TArcInBox(QWidget* owner, const QString& Caption, TArcInSettings& Unit);

protected:
    void UpdateControls() override;
};

class TSicadIn : public TArcInBox {
public:
    explicit TSicadIn(QWidget* owner = nullptr);
};

class TInterlisIn : public TArcInBox {
public:
    explicit TInterlisIn(QWidget* owner = nullptr);
};

class TDSFLIn : public TTableSettingsBox {
public:
    explicit TDSFLIn(QWidget* owner = nullptr);
};

class TGrdIn : public TTableSettingsBox {
public:
    explicit TGrdIn(QWidget* owner = nullptr);
};

// The FF parameter file of one side: the reader creates it, the writer reads it. The dialog chooses
// the side each time it chooses the box; both sides' boxes share the two variables.
class TFFSet : public TTableSettingsBox {
public:
    explicit TFFSet(QWidget* owner = nullptr);
    void SetInputSide();
    void SetOutputSide();
    bool IsInputSide() const { return input_; }

private:
    bool input_ = true;
};

// ---- rows and keywords shared with the generation boxes ----

// The row inside the group box titled Group.
TBoxSetting InGroup(TBoxSetting Row, const QString& Group);

// "Group Entities By:" of the AutoCAD and GRD readers: "Layer Name", "Geometry", "Attribute Schema".
TBoxSetting EntityGroupByRow(int* Store, const QString& Suffix = {}, const QStringList& MacroValues = {});
// The AutoCAD reader keyword of a grouping item: "autocad", "autocadGeom" or "autocadScan".
QString AutocadKeyword(int Item);
// The GRD "_SCHEMA_TYPE" row and the reader keyword of its item ("grd" or "grdScan").
TBoxSetting GrdSchemaRow(int* Store);
QString GrdKeyword(int Item);
// The NTX grouping row, its macro value being the field name of the item ("_FIELDNAME", prefixed
// list only), and the NTX reader keyword of an item ("ntx" or "ntxByField").
TBoxSetting NtxGroupingRow(int* Store);
QString NtxKeyword(int Item);
// The design-file "Group Elements By:" row and the "MSLinks" and "FRAMME" linkage rows.
TBoxSetting DgnGroupingRow(int* Store);
TBoxSetting DgnLinkagesRow(bool* Store);
TBoxSetting DgnFrammeRow(bool* Store);
// "Coordinate Units" of the design-file readers and writer: "_IN_UNITS" or "_OUT_UNITS".
TBoxSetting DgnUnitsRow(int* Store, const QString& Suffix);
