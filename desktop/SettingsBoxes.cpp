// The built-in box registry: which box serves which format on which side. A box unit adds its lines
// here, for example
//   {TBoxSide::Source, {"DWG"}, make<TAutocadIn>},
//   {TBoxSide::Source, {"SDE30"}, make<TSDE3In>, "sde"},
// Formats without a line get the plain box.
#include "SettingsBox.h"

namespace {

// Makes a box class that takes only its owner.
template <class Box> TFormSettingsBox* make(QWidget* owner, const QString&)
{
    return new Box(owner);
}

} // namespace

std::vector<TBoxRegistration> BuiltInSettingsBoxes()
{
    return {};
}
