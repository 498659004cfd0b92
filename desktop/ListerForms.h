#pragma once
// The wait forms and pick lists of the lister tools, one pair per kind of list: OGDI layers
// (urlscout), SDE tables (layerscout), SpatialWare tables (tabscout), Oracle Spatial tables
// (sdoscout, sdoprobe) and the general list of any command (the DB2 tools of the Terrova boxes).
// A wait form's RunForm gives the output file's name, "" after Abort; a pick list's RunForm checks
// the connection (an information box and nothing run when a part is missing), runs its wait form,
// reads and deletes the file and lets the user choose; the chosen items come back joined by ":".

#include "Listers.h"

class TfrmGetOGDILayers : public TListerWaitForm {
public:
    explicit TfrmGetOGDILayers(QWidget* Owner = nullptr);
    void RunForm(const QString& Url, QString& OutputFile);
};

class TfrmGetLayers : public TListerWaitForm {
public:
    explicit TfrmGetLayers(QWidget* Owner = nullptr);
    void RunForm(const QString& Password, const QString& Dataset, const QString& User, const QString& Instance,
                 const QString& Server, QString& OutputFile);
};

class TfrmGetSwareLayers : public TListerWaitForm {
public:
    explicit TfrmGetSwareLayers(QWidget* Owner = nullptr);
    void RunForm(const QString& Database, bool SpatialTablesOnly, QString& OutputFile, bool Force);
};

class TfrmGetOra8Layers : public TListerWaitForm {
public:
    explicit TfrmGetOra8Layers(QWidget* Owner = nullptr);
    void RunForm(const QString& Password, const QString& User, bool Oracle8i, QString& OutputFile,
                 const QString& Service);
};

class TfrmCatchOutput : public TListerWaitForm {
public:
    explicit TfrmCatchOutput(QWidget* Owner = nullptr);
    void RunForm(const TListerCommand& Command, const QString& Caption, const QString& WaitLine1,
                 const QString& WaitLine2, QString& OutputFile);
};

class TfrmOGDILayerList : public TPickListForm {
public:
    explicit TfrmOGDILayerList(QWidget* Owner = nullptr);
    // The bounds come back in parentheses, or "(Unknown)" when the tool gave none.
    void RunForm(const QString& Url, QString& Layers, QString& MinX, QString& MinY, QString& MaxX, QString& MaxY);
};

class TfrmLayerList : public TPickListForm {
public:
    explicit TfrmLayerList(QWidget* Owner = nullptr);
    void RunForm(const QString& Password, const QString& Dataset, const QString& User, const QString& Instance,
                 const QString& Server, QString& Tables);
};

class TfrmSwareLayerList : public TPickListForm {
public:
    explicit TfrmSwareLayerList(QWidget* Owner = nullptr);
    // Refresh runs the tool again, also for the same connection.
    void RunForm(const QString& Database, bool SpatialTablesOnly, QString& Tables);
};

class TfrmOra8LayerList : public TPickListForm {
public:
    explicit TfrmOra8LayerList(QWidget* Owner = nullptr);
    void RunForm(const QString& Password, const QString& User, bool Oracle8i, QString& Tables,
                 const QString& Service);
};

class TfrmGeneralList : public TPickListForm {
public:
    explicit TfrmGeneralList(QWidget* Owner = nullptr);
    void RunForm(const TListerCommand& Command, const QString& Caption, const QString& WaitLine1,
                 const QString& WaitLine2, bool MultiSelect, QString& Choice);
};
