#pragma once
// Settings boxes of the file-format writers: AutoCAD, design file, NTX, E00, shape file, GIF and
// VRML. Each box is a table over the settings box base; its settings live in its unit's variables
// below. Two are reached outside the dialogs as well: an engine run feeds the seed values it prints
// to the design-file box, and after a GIF translation the main window starts the GIF box's viewer.

#include "SettingsBox.h"

// ---- unit variables (defaults as at the start of the process) ----

struct TAutocadOutSettings {
    int AttributeHandling = 2;
    int ReleaseNum = 1;
    QString TemplateFile;
};
struct TDgnOutSettings {
    QString SeedFile = DefaultSeedFile();
    int UnitType = 0;
    QString CellLibrary;
    int TwoPointLines = 0;
    bool OverrideGlobalOrigin = false;
    long double OriginX = 0;
    long double OriginY = 0;
    bool OverrideUnits = false;
    QString SubunitName = "dm";
    QString MasterUnitName = "m";
    long double SubPerMaster = 10;
    long double UorPerSub = 100;
    bool ComputeSeed = false;

    // The installation's "design/seed3d_m.dgn".
    static QString DefaultSeedFile();
};
struct TNtxOutSettings {
    long double XYRes = 0.001L;
    long double ZRes = 1;
    long double Scale = 20000;
    bool Over = false;
    int Format = 0;
};
struct TE00OutSettings {
    int CovPrecision = 0;
    int Compression = 0;
};
struct TShpOutSettings {
    int ShapeType = 0;
};
struct TGifOutSettings {
    bool SquarePixels = true;
    long double Width = 512;
    long double Height = 512;
    QString Viewer; // the viewer program, "" for none
};
struct TVRMLOutSettings {
    int AttributeDisplay = 0; // None, Tip, Click
    long double TextSize = 10;
    long double ElevExag = 2;
};

TAutocadOutSettings& SetAutocadOut();
TDgnOutSettings& SetDgnOut();
TNtxOutSettings& SetNtxOut();
TE00OutSettings& SetE00Out();
TShpOutSettings& SetShpOut();
TGifOutSettings& SetGifOut();
TVRMLOutSettings& SetVRMLOut();
// Every variable of these units back to its default (for tests).
void ResetFileOutputBoxes();

// ---- the boxes ----

// OK refuses a template file that does not exist.
class TAutocadOut : public TTableSettingsBox {
public:
    explicit TAutocadOut(QWidget* owner = nullptr);

protected:
    bool CheckControls() override;
};

// The seed file must exist. The box always opens with both overrides off, so seed values that an
// engine run fed in stay in effect until the box is confirmed.
class TDgnOut : public TTableSettingsBox {
public:
    explicit TDgnOut(QWidget* owner = nullptr);
    bool ValidateSettings() override;
    bool AddMacros(QString& FormatName, vcl::TStringList& Prefixed, vcl::TStringList& Plain,
                   const QString& Prefix) override;

    // Seed values an engine run prints; they change the variables only, not an open box.
    static void SetSeedOriginX(long double Value);
    static void SetSeedOriginY(long double Value);
    static void SetSeedUorsPerSub(long double Value);

protected:
    void UpdateControls() override;
    void ControlsLoaded() override;
    bool CheckControls() override;

private:
    void ComputeSeedClick();
};

// "Override Defaults" stores its state at once; while it is off the numbers show 1, are disabled
// and are written as "0".
class TNtxOut : public TTableSettingsBox {
public:
    explicit TNtxOut(QWidget* owner = nullptr);

protected:
    void ControlsLoaded() override;

private:
    // Checked: the stored numbers, enabled; else 1, disabled.
    void ShowNumbers();
};

class TE00Out : public TTableSettingsBox {
public:
    explicit TE00Out(QWidget* owner = nullptr);
};

class TShpOut : public TTableSettingsBox {
public:
    explicit TShpOut(QWidget* owner = nullptr);
};

// An empty viewer shows as "No Viewer".
class TGifOut : public TTableSettingsBox {
public:
    explicit TGifOut(QWidget* owner = nullptr);
    void EditSettings() override;
    bool AddMacros(QString& FormatName, vcl::TStringList& Prefixed, vcl::TStringList& Plain,
                   const QString& Prefix) override;

protected:
    void ControlsLoaded() override;

private:
    void ViewerExit();
};

class TVRMLOut : public TTableSettingsBox {
public:
    explicit TVRMLOut(QWidget* owner = nullptr);
};
