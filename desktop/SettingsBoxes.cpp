// The built-in box registry: which box serves which format on which side. A box unit adds its lines
// here, for example
//   {TBoxSide::Source, {"DWG"}, make<TAutocadIn>, ""},
//   {TBoxSide::Source, {"SDE30"}, make<TSDE3In>, "sde"},
// Formats without a line get the plain box.
#include "SettingsBox.h"

#include "SetDbGenIn.h"
#include "SetFileIn.h"
#include "SetFileOut.h"
#include "SetGenIn.h"
#include "SetGoth.h"
#include "SetOGDIIn.h"
#include "SetOra8SC.h"
#include "SetSDE3.h"
#include "SetSwareIn.h"
#include "SetTerrova.h"

namespace {

// Makes a box class that takes only its owner.
template <class Box> TFormSettingsBox* make(QWidget* owner, const QString&)
{
    return new Box(owner);
}

// The FF box of one side.
template <void (TFFSet::*Side)()> TFormSettingsBox* makeFF(QWidget* owner, const QString&)
{
    auto* box = new TFFSet(owner);
    (box->*Side)();
    return box;
}

// The Oracle Spatial generation box, listing tables in Oracle 8i mode for ORACLE8I.
TFormSettingsBox* makeOracleGen(QWidget* owner, const QString& shortName)
{
    auto* box = new TOra8SCGenIn(owner);
    box->SetOracle8i(shortName == "ORACLE8I");
    return box;
}

// An input box under the caption the Generate dialog gives it.
template <class Box> auto recaptioned(const char* caption)
{
    return [caption](QWidget* owner, const QString&) -> TFormSettingsBox* {
        auto* box = new Box(owner);
        box->setWindowTitle(caption);
        return box;
    };
}

} // namespace

std::vector<TBoxRegistration> BuiltInSettingsBoxes()
{
    using dbbox::Make;
    return {
        // file-format readers
        {TBoxSide::Source, {"DWG"}, make<TAutocadIn>, ""},
        {TBoxSide::Source, {"IGDS"}, make<TDgnIn>, ""},
        {TBoxSide::Source, {"NTX"}, make<TNTXIn>, ""},
        {TBoxSide::Source, {"MGE"}, make<TMGEIn>, ""},
        {TBoxSide::Source, {"SICAD"}, make<TSicadIn>, ""},
        {TBoxSide::Source, {"INTERLIS"}, make<TInterlisIn>, ""},
        {TBoxSide::Source, {"DSFL"}, make<TDSFLIn>, ""},
        {TBoxSide::Source, {"GRD"}, make<TGrdIn>, ""},
        {TBoxSide::Source, {"FF"}, makeFF<&TFFSet::SetInputSide>, ""},
        // file-format writers
        {TBoxSide::Dest, {"DWG"}, make<TAutocadOut>, ""},
        {TBoxSide::Dest, {"IGDS"}, make<TDgnOut>, ""},
        {TBoxSide::Dest, {"NTX"}, make<TNtxOut>, ""},
        {TBoxSide::Dest, {"E00"}, make<TE00Out>, ""},
        {TBoxSide::Dest, {"SHAPE"}, make<TShpOut>, ""},
        {TBoxSide::Dest, {"GIF"}, make<TGifOut>, ""},
        {TBoxSide::Dest, {"VRML"}, make<TVRMLOut>, ""},
        {TBoxSide::Dest, {"FF"}, makeFF<&TFFSet::SetOutputSide>, ""},
        // generation of file formats
        {TBoxSide::Generate, {"DWG"}, make<TAutocadGenIn>, ""},
        {TBoxSide::Generate, {"IGDS"}, make<TDgnGenIn>, ""},
        {TBoxSide::Generate, {"GRD"}, make<TGrdGenIn>, ""},
        {TBoxSide::Generate, {"NTX"}, make<TNTXGenIn>, ""},
        {TBoxSide::Generate, {"MGE"}, recaptioned<TMGEIn>("MGE Generation Settings"), ""},
        {TBoxSide::Generate, {"INTERLIS"}, recaptioned<TInterlisIn>("INTERLIS Generation Settings"), ""},
        {TBoxSide::Generate, {"SICAD"}, recaptioned<TSicadIn>("SICAD Generation Settings"), ""},
        // generation of database formats
        {TBoxSide::Generate, {"SPATIALWARE"}, make<TSwareGenIn>, ""},
        {TBoxSide::Generate, {"ORACLE", "ORACLE8I"}, makeOracleGen, ""},
        {TBoxSide::Generate, {"SDE30"}, make<TSDE3GenIn>, "sde"},
        {TBoxSide::Generate, {"OGDI_READER", "IIIOGDI"}, make<TOGDIGenIn>, "gltp://"},
        // Database formats.
        {TBoxSide::Source, {"SDE30"}, Make<TSDE3In>, "sde"},
        {TBoxSide::Dest, {"SDE30"}, Make<TSDE3Out>, "sde"},
        {TBoxSide::Source, {"ORACLE", "ORACLE8I"}, Make<TOra8SCIn>, ""},
        {TBoxSide::Dest, {"ORACLE", "ORACLE8I"}, Make<TOra8SCOut>, ""},
        {TBoxSide::Source, {"OGDI_READER", "IIIOGDI"}, Make<TOGDIIn>, "gltp://"},
        {TBoxSide::Source, {"SPATIALWARE"}, Make<TSwareIn>, ""},
        {TBoxSide::Source, {"LSL_GOTHIC"}, Make<TGothIn>, ""},
        {TBoxSide::Dest, {"LSL_GOTHIC"}, Make<TGothOut>, ""},
        {TBoxSide::Generate, {"LSL_GOTHIC"}, Make<TGothIn>, ""},
        {TBoxSide::Source, {"TERROVA"}, Make<TTerrovaIn>, "Terrova"},
        {TBoxSide::Dest, {"TERROVA"}, Make<TTerrovaOut>, "terrova"},
        {TBoxSide::Generate, {"TERROVA"}, Make<TTerrovaIn>, "terrova"},
    };
}
