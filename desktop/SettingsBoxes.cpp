// The built-in box registry: which box serves which format on which side. A box unit adds its lines
// here, for example
//   {TBoxSide::Source, {"DWG"}, make<TAutocadIn>},
//   {TBoxSide::Source, {"SDE30"}, make<TSDE3In>, "sde"},
// Formats without a line get the plain box.
#include "SettingsBox.h"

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

} // namespace

std::vector<TBoxRegistration> BuiltInSettingsBoxes()
{
    using dbbox::Make;
    return {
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
