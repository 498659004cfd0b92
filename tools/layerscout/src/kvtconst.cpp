/*
 * Expands one constant list twice, into the texts and into the table of their addresses.
 */
#include "kvtconst.h"

namespace kvt
{

KVT_FRAMEWORK_CONSTANTS(KVT_DEFINE_TEXT)

const ConstantTable<frameworkConstantCount> frameworkConstants = {KVT_FRAMEWORK_CONSTANTS(KVT_TEXT_ADDRESS)};

} // namespace kvt
