/*
 * Runs a settings box from a spec of hooks, checks and pairs, and builds the pieces such specs are
 * made of. Editing fills the controls from their stores, shows the box, then either stores the
 * controls or fills them again. Writing checks the controls first and then asks the pairs, in
 * their order, for their values. Pairs made from a store read it through a kept pointer, while
 * envelope maxima read the controls, so controls and stores have to agree once editing ends.
 */
#include "DatabaseBox.h"

#include "vcl/Dialogs.h"

using namespace vcl;

TDatabaseSettingsBox::TDatabaseSettingsBox(QWidget* Owner, TBoxTable Table, TDatabaseBoxSpec Spec)
    : TTableSettingsBox(Owner, std::move(Table)), spec_(std::move(Spec))
{
    // Called in this body because spec_ is set only after the base constructor has run; before
    // that, UpdateControls would have no spec_.Update to call.
    LoadControls();
}

void TDatabaseSettingsBox::EditSettings()
{
    LoadControls();
    // Runs after the load, so what the hook puts into the controls is not overwritten by the
    // stored settings.
    if (spec_.BeforeShow)
        spec_.BeforeShow(*this);
    // Cleared before showing, so an OK from an earlier showing cannot make this one store its
    // controls.
    Accepted = false;
    ShowModal();
    if (Accepted)
        StoreControls();
    else
        LoadControls();
}

void TDatabaseSettingsBox::SetDataset(const QString& Dataset)
{
    if (spec_.SetDataset)
        spec_.SetDataset(*this, Dataset);
}

bool TDatabaseSettingsBox::GetDataset(QString& Dataset)
{
    // Without a hook the result is false and Dataset stays as the caller passed it.
    return spec_.GetDataset && spec_.GetDataset(*this, Dataset);
}

bool TDatabaseSettingsBox::CheckControls()
{
    // The base check comes first, so the spec's checks run only once it has passed. They go in
    // list order and the first failure ends the loop, so the user gets one warning at a time.
    if (!TTableSettingsBox::CheckControls())
        return false;
    for (const TBoxCheck& check : spec_.Checks)
        if (!check.Passes(*this)) {
            MessageDlg(check.Message, TMsgDlgType::mtWarning, mbOK);
            return false;
        }
    return true;
}

bool TDatabaseSettingsBox::ValidateSettings()
{
    return CheckControls();
}

bool TDatabaseSettingsBox::AddMacros(QString&, TStringList& Prefixed, TStringList& Plain, const QString& Prefix)
{
    // A failed spec check has already shown its own message inside CheckControls;
    // MissingInAddMacros, when set, follows as a second one. Returning here keeps AppendPairs from
    // adding part of the list.
    if (!ValidateSettings()) {
        if (!spec_.MissingInAddMacros.isEmpty())
            MessageDlg(spec_.MissingInAddMacros, TMsgDlgType::mtWarning, mbOK);
        return false;
    }
    AppendPairs(Prefixed, Plain, Prefix);
    return true;
}

void TDatabaseSettingsBox::AppendPairs(TStringList& Prefixed, TStringList& Plain, const QString& Prefix) const
{
    for (const TBoxPair& pair : spec_.Pairs)
        AppendMacro(Prefixed, Plain, Prefix, pair.Suffix, pair.Value(*this));
}

void TDatabaseSettingsBox::UpdateControls()
{
    if (spec_.Update)
        spec_.Update(*this);
}

namespace dbbox {

TBoxPair Stored(QString Suffix, const QString* Store)
{
    // The pointer is captured, not the text, so an edit made after the spec was built is still
    // written. The store must outlive the box.
    return {std::move(Suffix), [Store](const TDatabaseSettingsBox&) { return *Store; }};
}

TBoxPair Fixed(QString Suffix, QString Value)
{
    return {std::move(Suffix), [Value](const TDatabaseSettingsBox&) { return Value; }};
}

TBoxPair FromSetting(QString Suffix, TBoxSetting Setting)
{
    return {std::move(Suffix), [Setting](const TDatabaseSettingsBox&) { return TTableSettingsBox::StoredValue(Setting); }};
}

TBoxPair Lines(QString Suffix, const QStringList* Store)
{
    return {std::move(Suffix), [Store](const TDatabaseSettingsBox&) { return MemoValue(*Store); }};
}

TBoxPair Number(QString Suffix, const long double* Store)
{
    return {std::move(Suffix), [Store](const TDatabaseSettingsBox&) { return MacroNumber(*Store); }};
}

TBoxPair EnvelopeMaximum(QString Suffix, QString Minimum, QString Extent, const bool* Enabled)
{
    // Captures the pointer Enabled, so the switch is read at writing time. A null Enabled means
    // there is no switch and the maximum is computed each time. The field names are looked up in
    // the box, so they must match its settings.
    return {std::move(Suffix), [=](const TDatabaseSettingsBox& box) {
                if (Enabled && !*Enabled)
                    return QString();
                return MacroNumber(EnvelopeMax(box.Number(Minimum), box.Number(Extent)));
            }};
}

TBoxPair StoredWhen(QString Suffix, const QString* Store, const bool* Enabled)
{
    // Unlike in EnvelopeMaximum, Enabled is dereferenced without a null test, so it has to point
    // to a switch.
    return {std::move(Suffix), [=](const TDatabaseSettingsBox&) { return *Enabled ? *Store : QString(); }};
}

TBoxPair YesNoWhen(QString Suffix, const bool* Store, const bool* Enabled)
{
    return {std::move(Suffix), [=](const TDatabaseSettingsBox&) { return YesNo(*Enabled && *Store); }};
}

TBoxCheck PositiveWhen(QString Message, QString Field, QString Switch)
{
    // With the switch off the field is not looked at. With it on, 0 fails and 0.5 passes.
    return {std::move(Message),
            [=](const TDatabaseSettingsBox& box) { return !box.Checked(Switch) || box.Number(Field) > 0; }};
}

std::vector<TBoxSetting> SearchEnvelope(const TSearchEnvelope& Envelope, int Digits)
{
    TBoxSetting use = TBoxSetting::Switch("UseEnvelope", "Use Search Envelope", {}, Envelope.UseEnvelope);
    // UseEnvelope is read through its store by the pairs but through its control by the checks and
    // the enabling; storing at once keeps the two in step.
    use.StoreAtOnce = true;
    // Width and Height get a minimum of 0, so the fields themselves accept 0; SearchEnvelopeChecks
    // rejects it, but only while the envelope is on. The names given here are the ones the pairs,
    // the checks and EnableSearchEnvelope look up, so rename them together.
    return {FloatText("LLX", "Minimum X:", Envelope.LLX, Digits),
            FloatText("LLY", "Minimum Y:", Envelope.LLY, Digits),
            FloatText("Width", "Width:", Envelope.Width, Digits, 0),
            FloatText("Height", "Height:", Envelope.Height, Digits, 0),
            use,
            TBoxSetting::Switch("ClipBox", "Clip to Search Envelope", {}, Envelope.Clip)};
}

std::vector<TBoxSetting> TableConstraints(QString* Tables, QString* WhereClause, QString Missing,
                                          std::function<void(TDatabaseSettingsBox& Box)> Browse)
{
    TBoxSetting tables = Required(TBoxSetting::Text("LayerList", "Table List:", {}, Tables), std::move(Missing));
    tables.Identifiers = true;
    return {WithButton(tables, "LayerBrowse", "Click to browse for tables", std::move(Browse)),
            TBoxSetting::Text("WhereClause", "Where Clause:", {}, WhereClause)};
}

std::vector<TBoxPair> SearchEnvelopePairs(const QString& Prefix, const TSearchEnvelope& Envelope)
{
    // The suffix is joined straight onto Prefix, so "_SDE3" gives "_SDE3MINX" and an underscore in
    // between has to be part of Prefix, as in "_ORACLE_".
    return {StoredWhen(Prefix + "MINX", Envelope.LLX, Envelope.UseEnvelope),
            StoredWhen(Prefix + "MINY", Envelope.LLY, Envelope.UseEnvelope),
            EnvelopeMaximum(Prefix + "MAXX", "LLX", "Width", Envelope.UseEnvelope),
            EnvelopeMaximum(Prefix + "MAXY", "LLY", "Height", Envelope.UseEnvelope),
            YesNoWhen(Prefix + "CLIP", Envelope.Clip, Envelope.UseEnvelope)};
}

std::vector<TBoxCheck> SearchEnvelopeChecks(const QString& Box)
{
    return {PositiveWhen("The width must be greater than 0 in the " + Box, "Width", "UseEnvelope"),
            PositiveWhen("The height must be greater than 0 in the " + Box, "Height", "UseEnvelope")};
}

void EnableSearchEnvelope(TDatabaseSettingsBox& Box)
{
    const bool on = Box.Checked("UseEnvelope");
    // UseEnvelope is left out of the list, since disabling it would leave the user no way to
    // switch the envelope on again.
    for (const char* name : {"LLX", "LLY", "Width", "Height", "ClipBox"})
        Box.Control(name)->setEnabled(on);
}

TBoxSetting FloatText(QString Name, QString Caption, QString* Store, int Digits, long double Min, long double Max)
{
    TBoxSetting setting = TBoxSetting::Text(std::move(Name), std::move(Caption), {}, Store);
    setting.TextKind = TTextKind::Float;
    setting.Digits = Digits;
    setting.Min = Min;
    setting.Max = Max;
    return setting;
}

TBoxSetting NumberField(QString Name, QString Caption, long double* Store, int Digits, long double Min,
                        long double Max)
{
    TBoxSetting setting = TBoxSetting::Number(std::move(Name), std::move(Caption), {}, Store);
    setting.Digits = Digits;
    setting.Min = Min;
    setting.Max = Max;
    return setting;
}

TBoxSetting Password(QString Name, QString Caption, QString* Store, QString Missing)
{
    TBoxSetting setting = TBoxSetting::Text(std::move(Name), std::move(Caption), {}, Store);
    setting.Password = true;
    setting.Missing = std::move(Missing);
    return setting;
}

TBoxSetting Required(TBoxSetting Setting, QString Missing)
{
    Setting.Missing = std::move(Missing);
    return Setting;
}

void AddGroup(TBoxTable& Table, const QString& Group, std::vector<TBoxSetting> Settings)
{
    // Settings is the function's own copy, so its elements can be moved into the table without
    // touching the caller's list.
    for (TBoxSetting& setting : Settings) {
        setting.Group = Group;
        Table.Settings.push_back(std::move(setting));
    }
}

TBoxSetting WithButton(TBoxSetting Setting, QString Name, QString Hint,
                       std::function<void(TDatabaseSettingsBox& Box)> Click)
{
    // The cast is unchecked, so a setting made here may only go into a TDatabaseSettingsBox. A
    // setting holds one button, and a second call replaces the first.
    Setting.Button = {std::move(Name), std::move(Hint),
                      [Click](TTableSettingsBox& box) { Click(static_cast<TDatabaseSettingsBox&>(box)); }};
    return Setting;
}

} // namespace dbbox
