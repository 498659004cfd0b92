/*
 * Keeps one process-wide replacement pointer; nested scopes must end in reverse order to restore
 * it correctly.
 */
#include "CliApi.h"

namespace db2cli {
namespace {

Api* installed = nullptr;

} // namespace

Api& api()
{
    return installed ? *installed : odbcApi();
}

ScopedApi::ScopedApi(Api& replacement) : previous(installed)
{
    installed = &replacement;
}

ScopedApi::~ScopedApi()
{
    installed = previous;
}

} // namespace db2cli
