#pragma once
// Generation settings boxes of the file formats: what the engine's reader of an NTX, AutoCAD,
// design-file or GRD source must know before it can describe the source in a mapping file. Each
// keeps variables of its own, apart from the input box of its format, and replaces the format name
// by the reader keyword; generation uses the prefixed pairs only.

#include "SettingsBox.h"

struct TNTXGenInSettings {
    int EntityGroupBy = 1;
};
struct TAutocadGenInSettings {
    int EntityGroupBy = 0;
};
struct TDgnGenInSettings {
    int ElementGroupBy = 0;
    bool Linkages = false;
    bool Framme = false;
};
struct TGrdGenInSettings {
    int EntityGroupBy = 0;
};

TNTXGenInSettings& SetNtxGenIn();
TAutocadGenInSettings& SetAutocadGenIn();
TDgnGenInSettings& SetDgnGenIn();
TGrdGenInSettings& SetGrdGenIn();
// Every variable of these units back to its default (for tests).
void ResetFileGenerationBoxes();

class TNTXGenIn : public TTableSettingsBox {
public:
    explicit TNTXGenIn(QWidget* owner = nullptr);
};

class TAutocadGenIn : public TTableSettingsBox {
public:
    explicit TAutocadGenIn(QWidget* owner = nullptr);
};

// "designScan" for the "Level" grouping, where the input box says "design".
class TDgnGenIn : public TTableSettingsBox {
public:
    explicit TDgnGenIn(QWidget* owner = nullptr);
};

class TGrdGenIn : public TTableSettingsBox {
public:
    explicit TGrdGenIn(QWidget* owner = nullptr);
};
