#pragma once
// Generation settings boxes of the database formats: the connection and the tables (or layers) of a
// SpatialWare, Oracle Spatial, SDE or OGDI source that the engine describes in a mapping file. The
// boxes show their stored settings from creation on, check them on OK, and append nothing (with a
// warning) when a required setting is missing. The table browse buttons run the lister tools.

#include "SettingsBox.h"

struct TSwareGenInSettings {
    QString DatabaseName;
    QString TableList;
    QString FeatureType;
    QStringList SQLStatement;
};
struct TOra8SCGenInSettings {
    QString Service;
    QString UserID;
    QString Password;
    QString LayerList;
};
struct TSDE3GenInSettings {
    QString Server;
    QString UserID;
    QString Password;
    QString Instance = "esri_sde";
    QString LayerList;
};
struct TOGDIGenInSettings {
    QString LayerList;
};

TSwareGenInSettings& SetSwareGenIn();
TOra8SCGenInSettings& SetOra8scGenIn();
TSDE3GenInSettings& SetSDE3GenIn();
TOGDIGenInSettings& SetOGDIGenIn();
// Every variable of these units back to its default (for tests).
void ResetDatabaseGenerationBoxes();

// The settings' current values by setting name: from the controls (OK) or the stored variables
// (the dialog's check, AddMacros).
using TSettingValues = std::function<QString(const QString& Name)>;

// A database generation box: Problem names the first missing setting's warning, "" when none.
class TDbGenBox : public TTableSettingsBox {
public:
    using TProblem = std::function<QString(const TSettingValues&)>;
    TDbGenBox(QWidget* owner, TBoxTable table, QString MissingMessage, TProblem Problem);

    bool ValidateSettings() override;
    bool AddMacros(QString& FormatName, vcl::TStringList& Prefixed, vcl::TStringList& Plain,
                   const QString& Prefix) override;

protected:
    bool CheckControls() override;

private:
    bool report(const TSettingValues& values);

    QString missingMessage_;
    TProblem problem_;
};

class TSwareGenIn : public TDbGenBox {
public:
    explicit TSwareGenIn(QWidget* owner = nullptr);
    // The dataset text is the datasource.
    void SetDataset(const QString& Dataset) override;
    bool GetDataset(QString& Dataset) override;
};

class TOra8SCGenIn : public TDbGenBox {
public:
    explicit TOra8SCGenIn(QWidget* owner = nullptr);
    // The dataset text is the service.
    void SetDataset(const QString& Dataset) override;
    bool GetDataset(QString& Dataset) override;
    // The tables of an Oracle 8i service are listed by another tool.
    void SetOracle8i(bool Oracle8i) { oracle8i_ = Oracle8i; }
    bool Oracle8i() const { return oracle8i_; }

private:
    bool oracle8i_ = false;
};

class TSDE3GenIn : public TDbGenBox {
public:
    explicit TSDE3GenIn(QWidget* owner = nullptr);
    // The dataset text is the lister's dataset argument.
    void SetDataset(const QString& Dataset) override { dataset_ = Dataset; }
    const QString& Dataset() const { return dataset_; }

private:
    QString dataset_;
};

class TOGDIGenIn : public TDbGenBox {
public:
    explicit TOGDIGenIn(QWidget* owner = nullptr);
    // The dataset text is the source URL the layers are listed from.
    void SetDataset(const QString& Dataset) override { url_ = Dataset; }
    const QString& Url() const { return url_; }

private:
    QString url_;
};
