/*
 * Defines the OGDI input box: a layer list filled by a browse form, a search envelope and four
 * read-only labels with the source's bounds. The bounds and the dataset text live in the
 * process-wide state rather than only in the box, so they survive between openings and hold until
 * a different dataset arrives. Macro pairs and checks both depend on the envelope switch.
 */
#include "SetOGDIIn.h"

#include "ListerForms.h"

#include <array>

using namespace dbbox;

SetOGDIInState& SetOGDIIn()
{
    static SetOGDIInState unit;
    return unit;
}

void ResetSetOGDIInUnit()
{
    SetOGDIIn() = {};
}

namespace {

const char* const boundLabels[] = {"MinXBnd", "MinYBnd", "MaxXBnd", "MaxYBnd"};

// The order must match boundLabels and the captions in the table, because all three are walked
// with the same index. The pointers lead into the static unit, so they stay good after the
// returned array is gone.
std::array<QString*, 4> bounds()
{
    auto& u = SetOGDIIn();
    return {&u.MinXBound, &u.MinYBound, &u.MaxXBound, &u.MaxYBound};
}

// The bounds are stored at once and shown in their labels.
void showBounds(TDatabaseSettingsBox& box)
{
    for (int i = 0; i < 4; ++i)
        box.SetText(boundLabels[i], *bounds()[i]);
}

void browseLayers(TDatabaseSettingsBox& box)
{
    auto& u = SetOGDIIn();
    QString layers;
    // The dataset to browse comes from the unit, where SetDataset put it. The bounds are handed
    // over as the unit's own variables, and the labels are refreshed afterwards because changing a
    // variable does not change its label.
    TfrmOGDILayerList(&box).RunForm(u.Url, layers, u.MinXBound, u.MinYBound, u.MaxXBound, u.MaxYBound);
    box.SetText("LayerList", layers);
    showBounds(box);
}

TBoxTable table()
{
    auto& u = SetOGDIIn();
    TBoxTable table;
    table.Caption = "OGDI Input Settings";
    TBoxSetting layers = Required(TBoxSetting::Text("LayerList", "Layer List:", {}, &u.LayerList),
                                  "A list of tables must be specified in the ODGI Input Settings box");
    layers.Identifiers = true;
    AddGroup(table, "Constraints:", {WithButton(layers, "LayerBrowse", "Click to browse for tables", browseLayers)});
    TBoxSetting minX = FloatText("LLX", "Minimum X:", &u.LLX, 10);
    minX.MaxLength = 17;
    TBoxSetting envelope = TBoxSetting::Switch("UseEnvelope", "Use Search Envelope", {}, &u.UseEnvelope);
    // The maximum pairs read this switch from the unit while the checks read it from the box;
    // storing each click at once keeps the two in step.
    envelope.StoreAtOnce = true;
    std::vector<TBoxSetting> settings = {minX, FloatText("LLY", "Minimum Y:", &u.LLY, 10),
                                         FloatText("MaxX", "Maximum X:", &u.MaxX, 10),
                                         FloatText("MaxY", "Maximum Y:", &u.MaxY, 10)};
    const char* captions[] = {"Source minimum X:", "Source minimum Y:", "Source maximum X:", "Source maximum Y:"};
    for (int i = 0; i < 4; ++i) {
        TBoxSetting bound = TBoxSetting::Text(boundLabels[i], captions[i], {}, bounds()[i]);
        bound.TextKind = TTextKind::Label;
        settings.push_back(bound);
    }
    settings.push_back(envelope);
    AddGroup(table, "Envelope:", settings);
    return table;
}

// The value of a maximum field in the general format, "" with the envelope off.
TBoxPair maximum(QString suffix, QString field)
{
    // Takes the number from the box's field, not from the stored text, and asks the switch at the
    // time the macro is made. With the envelope on, a field holding 250 is written as
    // MacroNumber(250).
    return {std::move(suffix), [field](const TDatabaseSettingsBox& box) {
                return SetOGDIIn().UseEnvelope ? MacroNumber(box.Number(field)) : QString();
            }};
}

TBoxCheck above(QString message, QString maximum, QString minimum)
{
    // The comparison is strict, so an envelope of no width fails: with the defaults the switch is
    // on and 0 > 0 is false, and the box is refused until a larger maximum is entered or the
    // envelope is switched off.
    return {std::move(message), [=](const TDatabaseSettingsBox& box) {
                return !box.Checked("UseEnvelope") || box.Number(maximum) > box.Number(minimum);
            }};
}

TDatabaseBoxSpec design()
{
    auto& u = SetOGDIIn();
    TDatabaseBoxSpec design;
    design.Checks = {above("The maximum X must be greater than the minimum X in the ODGI Input Settings box", "MaxX", "LLX"),
                   above("The maximum Y must be greater than the minimum Y in the ODGI Input Settings box", "MaxY", "LLY")};
    design.Pairs = {Stored("_OGDILayerList", &u.LayerList), StoredWhen("_OGDIMINX", &u.LLX, &u.UseEnvelope),
                  StoredWhen("_OGDIMINY", &u.LLY, &u.UseEnvelope), maximum("_OGDIMAXX", "MaxX"),
                  maximum("_OGDIMAXY", "MaxY")};
    design.MissingInAddMacros = "A required parameter is missing in the OGDI Input Settings";
    design.SetDataset = [](TDatabaseSettingsBox& box, const QString& url) {
        auto& unit = SetOGDIIn();
        // Bounds belong to one dataset, so a changed text resets them to "(Unknown)" while the
        // same text keeps what the last browse found. The comparison needs the old value, hence
        // the unit's Url is overwritten only afterwards.
        if (url != unit.Url) {
            for (QString* bound : bounds())
                *bound = "(Unknown)";
            showBounds(box);
        }
        unit.Url = url;
    };
    design.Update = [](TDatabaseSettingsBox& box) {
        for (const char* name : {"LLX", "LLY", "MaxX", "MaxY"})
            box.Control(name)->setEnabled(box.Checked("UseEnvelope"));
    };
    return design;
}

} // namespace

TOGDIIn::TOGDIIn(QWidget* Owner, const QString&) : TDatabaseSettingsBox(Owner, table(), design())
{
    setObjectName("OGDIIn");
}
