#pragma once
// Settings boxes: the small modal forms in which a format's own options are set, opened from the
// "Settings ..." buttons of the Translate and Generate dialogs. A dialog talks to a box only through
// the six operations of TFormSettingsBox, in this order:
//
//   Settings button   SetDataset(field text), EditSettings(), GetDataset(text) -> field takes text
//   dialog OK         ValidateSettings() (source box, then destination box)
//   after OK          AddMacros(format, Prefixed, Plain, "Source" | "Dest"), AddIdentifiers(ids)
//
// Macro lists hold alternating names and values. Prefixed names are the prefix followed by the
// setting's suffix (Source + _EXPAND_BLOCKS = Source_EXPAND_BLOCKS, for the generation line); plain
// names are the suffix alone (_EXPAND_BLOCKS, the parameter file's MACRO lines). A value is
// appended as it stands, an empty one too. AddMacros may replace the format name by an engine
// reader or writer keyword (the keyword swap); its result is looked at by no caller.
//
// Settings live in variables of the box's own unit (a state struct with a reset), not in the form:
// they survive from one dialog to the next for the life of the process, and every instance of a box
// reads and writes the same variables. A box form lives as long as the dialog that made it.
//
// How a box is written. Most boxes are a TBoxTable handed to TTableSettingsBox:
//
//   TBoxTable table;
//   table.Caption = "AutoCAD Input Settings";
//   table.Settings = {
//       TBoxSetting::Choice("Grouping", "Group By", "", &unit.Grouping, {"Layer", "Geometry", "Scan"}),
//       TBoxSetting::Switch("ExpandBlocks", "Expand blocks", "_EXPAND_BLOCKS", &unit.ExpandBlocks),
//   };
//   table.Keyword = [](QString& format) { format = keywords[SetAcadIn().Grouping]; };
//
// Each setting names its control (the control's object name), its caption, its macro suffix, the
// unit variable that stores it and, where needed, its macro values, its lists (both, prefixed only,
// plain only), the warning when it is required and empty, a file-browse button or a condition under
// which it is written. One code path serves every table box: EditSettings fills the controls from
// the variables, OK checks the required settings on the controls and stores them, ValidateSettings
// checks the stored variables, AddMacros writes the stored variables (never the controls, so values
// typed and then cancelled never reach a run), AddIdentifiers splits the setting marked as the
// identifier list. Pairs are written in table order, which is the order the engine files show.
// A box that needs more derives from TTableSettingsBox and overrides only that: UpdateControls for
// enabling logic (Control(name) finds a control), CheckControls for OK checks of its own,
// SetDataset/GetDataset for a dataset text, AddMacros calling the base and appending computed pairs
// (an envelope maximum from EnvelopeMax). Its table, not its code, stays the list of its settings.
//
// The box registry maps a format's short name and side (source, destination, generation) to the
// box that serves it, with the dataset text the dialog puts in its field when the format is chosen;
// a format without its own box gets the plain TFormSettingsBox, which shows nothing and adds
// nothing. The built-in registrations are one table in SettingsBoxes.cpp, one line per box.

#include "vcl/Classes.h"
#include "vcl/Forms.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <variant>
#include <vector>

class QFormLayout;
class QPushButton;

class TFormSettingsBox : public vcl::TForm {
public:
    explicit TFormSettingsBox(QWidget* owner = nullptr);

    // Cleared by EditSettings before the box shows, set by its OK when the box may close with OK.
    bool Accepted = false;

    // Shows the box with the stored settings; OK stores what the controls hold, Cancel nothing.
    virtual void EditSettings();
    // The calling dialog's dataset text, handed in before EditSettings.
    virtual void SetDataset(const QString& Dataset);
    // True when the box has a dataset text for the dialog (a service or data source name).
    virtual bool GetDataset(QString& Dataset);
    // Checks the required settings in order; at the first missing one its warning and false.
    virtual bool ValidateSettings();
    // Appends the box's pairs; may replace FormatName by an engine keyword.
    virtual bool AddMacros(QString& FormatName, vcl::TStringList& Prefixed, vcl::TStringList& Plain,
                           const QString& Prefix);
    // Appends the chosen tables or layers.
    virtual void AddIdentifiers(vcl::TStringList& Identifiers);

protected:
    // Every box shows wide enough for its whole title.
    void showEvent(QShowEvent* event) override;
};

// ---- helpers every box uses ----

// "yes" or "no".
QString YesNo(bool Value);
// A number as a macro value: the general format with 15 significant digits ("100", "0.001", "2.5").
QString MacroNumber(long double Value);
// The maximum of an envelope side: its minimum plus its width (or height).
long double EnvelopeMax(long double Minimum, long double Extent);
// Appends one setting to the lists: Prefix + Suffix and Value to Prefixed, Suffix and Value to Plain.
enum class TMacroLists { Both, PrefixedOnly, PlainOnly };
void AppendMacro(vcl::TStringList& Prefixed, vcl::TStringList& Plain, const QString& Prefix,
                 const QString& Suffix, const QString& Value, TMacroLists Lists = TMacroLists::Both);
// A memo's lines as one macro value: each line preceded by a blank, run together ("a", "b" give " a b").
QString MemoValue(const QStringList& Lines);
// Splits a ":"-joined list of tables or layers: "a::b" gives a, "" and b; "a:" gives a; "" nothing.
void SplitIdentifiers(const QString& Text, vcl::TStringList& Identifiers);
// The browse button of a file setting: an open (or save) dialog with the filter and title, starting
// in Field when it is a folder, else in its folder part when that exists; the chosen file replaces
// Field. True when a file was chosen.
bool BrowseSettingFile(QString& Field, const QString& Filter, const QString& Title, bool Save = false,
                       QWidget* Parent = nullptr);

// ---- boxes written as tables ----

class TTableSettingsBox;

// Where a setting is stored: a text, a number, a choice (item index), a switch or the lines of a
// memo (written as one value: each line preceded by a blank, run together).
using TSettingStore = std::variant<QString*, long double*, int*, bool*, QStringList*>;

// How a text setting is shown: an edit, a number field that keeps its text, or a label.
enum class TTextKind { Edit, Float, Label };

// A button beside a setting's control (a lister browse), running Click with the box.
struct TBoxButton {
    QString Name; // object name; "" = no button
    QString Hint;
    std::function<void(TTableSettingsBox& Box)> Click;
};

struct TBoxSetting {
    QString Name;    // object name of its control
    QString Caption; // label (the check box's text for a switch, the group title for a choice)
    QString Suffix;  // macro suffix beginning with "_"; "" = written into no list
    TSettingStore Store;
    // A choice's items; a switch's or a choice's macro values by position (a switch without them
    // writes "yes"/"no").
    QStringList Items;
    QStringList MacroValues;
    TMacroLists Lists = TMacroLists::Both;
    QString Missing;   // warning when the setting is empty; "" = optional
    bool Password = false;
    bool Identifiers = false; // a text of ":"-joined names that AddIdentifiers splits
    // A file-browse button beside a text setting.
    bool Browse = false;
    bool BrowseSave = false;
    QString BrowseFilter;
    QString BrowseTitle;
    QString BrowseName; // the button's object name; "" = the setting's name + "Browse"
    QString BrowseHint;
    // Numbers: the edit's range and decimals, and the message when it is left with a bad value.
    long double Min = -1.7E308L;
    long double Max = 1.7E308L;
    int Digits = 15;
    QString ErrorMessage;
    // Written only when this says so (e.g. a file that exists); empty = always.
    std::function<bool()> When;
    // The group box the control sits in (consecutive settings of one group share it); "" = none.
    QString Group;
    TTextKind TextKind = TTextKind::Edit;
    int MaxLength = 0;       // texts: at most so many characters; 0 = no limit
    bool Combo = false;      // a choice shown as a drop-down list instead of radio buttons
    bool Disabled = false;   // shown only, never changed by the user
    bool StoreAtOnce = false; // a change is stored at once, even when the box is then cancelled
    TBoxButton Button;
    // The value written in place of the stored one (e.g. a fixed value while an override is off);
    // empty = the stored value.
    std::function<QString()> Value;

    static TBoxSetting Text(QString name, QString caption, QString suffix, QString* store);
    static TBoxSetting Number(QString name, QString caption, QString suffix, long double* store);
    static TBoxSetting Choice(QString name, QString caption, QString suffix, int* store, QStringList items,
                              QStringList macroValues = {});
    static TBoxSetting Switch(QString name, QString caption, QString suffix, bool* store,
                              QStringList macroValues = {});
    static TBoxSetting Memo(QString name, QString caption, QString suffix, QStringList* store);
};

struct TBoxTable {
    QString Caption;
    std::vector<TBoxSetting> Settings;
    // The keyword swap, reading the stored settings; empty = the format name stays.
    std::function<void(QString& FormatName)> Keyword;
    // The controls show the stored settings from the box's creation on, not only once it is opened.
    bool LoadOnCreate = false;
    // AddMacros validates first and appends nothing when that fails (database boxes).
    bool ValidateInAddMacros = false;
};

class TTableSettingsBox : public TFormSettingsBox {
public:
    TTableSettingsBox(QWidget* owner, TBoxTable table);

    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;

    void EditSettings() override;
    bool ValidateSettings() override;
    bool AddMacros(QString& FormatName, vcl::TStringList& Prefixed, vcl::TStringList& Plain,
                   const QString& Prefix) override;
    void AddIdentifiers(vcl::TStringList& Identifiers) override;

    const TBoxTable& Table() const { return table_; }
    // The control of the setting named so (its object name), or nullptr.
    QWidget* Control(const QString& Name) const;

    // The stored setting's macro value; the control's current text for a control.
    static QString StoredValue(const TBoxSetting& Setting);
    QString ControlValue(const TBoxSetting& Setting) const;

    // The controls by setting name: an edit's or label's text, a number field's value, a check box,
    // a choice's item, a memo's lines.
    QString Text(const QString& Name) const;
    void SetText(const QString& Name, const QString& Text);
    long double Number(const QString& Name) const;
    bool Checked(const QString& Name) const;
    void SetChecked(const QString& Name, bool Checked);
    int ItemIndex(const QString& Name) const;
    QStringList Lines(const QString& Name) const;
    void SetLines(const QString& Name, const QStringList& Lines);
    // Shows or hides a setting's control with its label.
    void SetSettingVisible(const QString& Name, bool Visible);
    // The label of a setting's row, or nullptr.
    QWidget* LabelOf(const QString& Name) const;

protected:
    // Copies the stored settings into the controls, then runs UpdateControls.
    void LoadControls();
    // Copies the controls into the stored settings.
    void StoreControls();
    // Enabling logic after the controls were filled or one of them changed.
    virtual void UpdateControls() {}
    // Runs once the controls were filled from the stored settings (after UpdateControls).
    virtual void ControlsLoaded() {}
    // The setting named so; a box that serves several settings' variables may re-point it.
    TBoxSetting& Setting(const QString& Name);
    // Replaces the caption of a setting (its label, group title or check box text).
    void SetSettingCaption(const QString& Name, const QString& Caption);
    // OK: the required settings on the controls (their warning at the first one missing); a box
    // with checks of its own overrides it. True lets the box close with OK.
    virtual bool CheckControls();
    void OKButtonClick();

private:
    QWidget* makeControl(const TBoxSetting& setting);
    void addRow(const TBoxSetting& setting, QWidget* control);
    void transferControls(bool toControls);
    // The warning of the first required setting whose value is empty, and false; else true.
    bool requiredPresent(const std::function<QString(const TBoxSetting&)>& value) const;

    TBoxTable table_;
    std::vector<QWidget*> controls_; // one per setting, in table order
    std::vector<QWidget*> labels_;   // the row label of each, or nullptr
    QFormLayout* fields_ = nullptr;  // the rows outside any group
    QString group_;                  // the group of the rows being added
    QFormLayout* groupFields_ = nullptr;
};

// ---- the box registry ----

enum class TBoxSide { Source, Dest, Generate };

struct TBoxRegistration {
    TBoxSide Side = TBoxSide::Source;
    QStringList ShortNames;
    // Makes the box for one of the short names (a box serving several may set itself up for it).
    std::function<TFormSettingsBox*(QWidget* Owner, const QString& ShortName)> Create;
    // Put into the dialog's dataset field when the format is chosen; "" = the field stays.
    QString DatasetText;
};

// The registration serving a short name on a side, or nullptr (then the plain box serves).
const TBoxRegistration* FindSettingsBox(TBoxSide Side, const QString& ShortName);
// The box for a short name on a side, owned by Owner: its own box, else a plain TFormSettingsBox.
TFormSettingsBox* CreateSettingsBox(TBoxSide Side, const QString& ShortName, QWidget* Owner);
// Adds a registration ahead of the built-in ones (tests, late additions).
void RegisterSettingsBox(TBoxRegistration Registration);
// Back to the built-in registrations (for tests).
void ResetSettingsBoxRegistry();
// The built-in registrations: SettingsBoxes.cpp.
std::vector<TBoxRegistration> BuiltInSettingsBoxes();
