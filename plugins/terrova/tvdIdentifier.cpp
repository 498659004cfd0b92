#include "tvdIdentifier.h"

#include "tvCodepage.h"
#include "tvdStatement.h"

tvtString tvdQualifiedName(const tvtString& schema, const tvtString& table)
{
    return tvdDelimitedIdentifier(schema).append(".").append(tvdDelimitedIdentifier(table));
}

tvtString tvdSqlName(const tvtString& name, std::uint32_t maxLength)
{
    tvtString result(name, maxLength);
    tvStripAccents(result);
    return result.toUpper();
}
