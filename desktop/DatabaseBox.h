#pragma once
// The settings boxes of database formats share one shape on top of the table box: they show their
// stored settings from their creation on, check their settings on OK and again before they write
// their pairs (appending nothing, after a warning of their own, when a check fails), and write an
// ordered list of pairs, some computed (an envelope's maxima). Cancel puts the stored settings back
// into the controls, so an edit that was cancelled reaches neither the pairs nor the checks.

#include "SettingsBox.h"

#include <functional>
#include <vector>

class TDatabaseSettingsBox;

// A check after the required settings: Message when Passes is false. Checks read the controls.
struct TBoxCheck {
    QString Message;
    std::function<bool(const TDatabaseSettingsBox& Box)> Passes;
};

// One macro pair: the suffix and its value, read when the pairs are written.
struct TBoxPair {
    QString Suffix;
    std::function<QString(const TDatabaseSettingsBox& Box)> Value;
};

struct TDatabaseBoxSpec {
    std::vector<TBoxCheck> Checks;
    std::vector<TBoxPair> Pairs;
    // Warning when the checks fail as the pairs are written; "" = none.
    QString MissingInAddMacros;
    std::function<void(TDatabaseSettingsBox& Box, const QString& Dataset)> SetDataset;
    // The dataset text for the dialog; empty = none.
    std::function<bool(TDatabaseSettingsBox& Box, QString& Dataset)> GetDataset;
    // Enabling after the controls were filled or one of them changed.
    std::function<void(TDatabaseSettingsBox& Box)> Update;
    // After EditSettings filled the controls, before the box shows.
    std::function<void(TDatabaseSettingsBox& Box)> BeforeShow;
};

class TDatabaseSettingsBox : public TTableSettingsBox {
public:
    TDatabaseSettingsBox(QWidget* Owner, TBoxTable Table, TDatabaseBoxSpec Spec);

    void EditSettings() override;
    void SetDataset(const QString& Dataset) override;
    bool GetDataset(QString& Dataset) override;
    bool ValidateSettings() override;
    bool AddMacros(QString& FormatName, vcl::TStringList& Prefixed, vcl::TStringList& Plain,
                   const QString& Prefix) override;

    // The pairs the box writes now, without checking.
    void AppendPairs(vcl::TStringList& Prefixed, vcl::TStringList& Plain, const QString& Prefix) const;

protected:
    bool CheckControls() override;
    void UpdateControls() override;

private:
    TDatabaseBoxSpec spec_;
};

// Pieces the database boxes share.
namespace dbbox {

// The value of a stored setting, read when the pairs are written.
TBoxPair Stored(QString Suffix, const QString* Store);
TBoxPair Fixed(QString Suffix, QString Value);
// The stored value of a table setting as the table writes it (a switch's or choice's macro values).
TBoxPair FromSetting(QString Suffix, TBoxSetting Setting);
// A memo's stored lines.
TBoxPair Lines(QString Suffix, const QStringList* Store);
// A number as a macro value.
TBoxPair Number(QString Suffix, const long double* Store);
// An envelope's maximum: the float field Minimum plus the float field Extent, or "" when Enabled is off.
TBoxPair EnvelopeMaximum(QString Suffix, QString Minimum, QString Extent, const bool* Enabled = nullptr);
// A stored text, or "" when Enabled is off.
TBoxPair StoredWhen(QString Suffix, const QString* Store, const bool* Enabled);
// "yes"/"no" of a switch, "no" when Enabled is off.
TBoxPair YesNoWhen(QString Suffix, const bool* Store, const bool* Enabled);

// The search envelope of an input box: minimum X and Y, width and height (float fields that keep
// their text, with Digits decimals), "Use Search Envelope" (stored at once) and the clip switch.
struct TSearchEnvelope {
    QString* LLX;
    QString* LLY;
    QString* Width;
    QString* Height;
    bool* UseEnvelope;
    bool* Clip;
};
std::vector<TBoxSetting> SearchEnvelope(const TSearchEnvelope& Envelope, int Digits);
// Its pairs after Prefix ("_SDE3", "_ORACLE_"): MINX, MINY, MAXX, MAXY (empty with the envelope
// off) and CLIP ("no" with the envelope off).
std::vector<TBoxPair> SearchEnvelopePairs(const QString& Prefix, const TSearchEnvelope& Envelope);
// The constraints of an input box: the table list (the identifiers, required, with its browse
// button LayerBrowse) and the where clause.
std::vector<TBoxSetting> TableConstraints(QString* Tables, QString* WhereClause, QString Missing,
                                          std::function<void(TDatabaseSettingsBox& Box)> Browse);
// Width and height above 0 while the envelope is on; Box names the box in the warnings.
std::vector<TBoxCheck> SearchEnvelopeChecks(const QString& Box);
// The envelope fields and the clip switch follow "Use Search Envelope".
void EnableSearchEnvelope(TDatabaseSettingsBox& Box);

// Passes when the float field is above 0 or the switch is off.
TBoxCheck PositiveWhen(QString Message, QString Field, QString Switch);

// A float field that keeps its text, with its decimals and range.
TBoxSetting FloatText(QString Name, QString Caption, QString* Store, int Digits, long double Min = -1.7E308L,
                      long double Max = 1.7E308L);
// A number field with its decimals and range.
TBoxSetting NumberField(QString Name, QString Caption, long double* Store, int Digits, long double Min = -1.7E308L,
                        long double Max = 1.7E308L);
TBoxSetting Password(QString Name, QString Caption, QString* Store, QString Missing = {});
TBoxSetting Required(TBoxSetting Setting, QString Missing);
// Appends Settings to the table, in one group box captioned Group.
void AddGroup(TBoxTable& Table, const QString& Group, std::vector<TBoxSetting> Settings);
// A button beside the setting.
TBoxSetting WithButton(TBoxSetting Setting, QString Name, QString Hint,
                       std::function<void(TDatabaseSettingsBox& Box)> Click);

// Registers a box class made with its owner and the short name it serves.
template <class Box> TFormSettingsBox* Make(QWidget* Owner, const QString& ShortName)
{
    return new Box(Owner, ShortName);
}

} // namespace dbbox
