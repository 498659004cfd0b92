/*
 * Maps a section and a name to a string value under one key of the current user. Each read or
 * write opens its own vkxos::Registry, so the object keeps nothing but the key's name. A failed
 * read falls back to the caller's default, while a failed write throws with the registry's last
 * error in the text.
 */
#include "Registry.h"

#include "registry.h"

namespace vcl {

QString TRegIniFile::path(const QString& section) const
{
    // An empty section means the key itself; key "A" with section "B" gives "A\B".
    return section.isEmpty() ? key_ : key_ + "\\" + section;
}

QString TRegIniFile::ReadString(const QString& section, const QString& ident,
                                const QString& defaultValue) const
{
    const vkxos::Registry registry(vkxos::RegistryHive::CurrentUser);
    const auto value = registry.readString(path(section).toStdString(), ident.toStdString());
    return value ? QString::fromStdString(*value) : defaultValue;
}

void TRegIniFile::WriteString(const QString& section, const QString& ident, const QString& value)
{
    vkxos::Registry registry(vkxos::RegistryHive::CurrentUser);
    if (!registry.writeString(path(section).toStdString(), ident.toStdString(), value.toStdString()))
        throw ERegistryException("Failed to set data for '" + ident.toStdString() +
                                 "': " + registry.lastError());
}

void TRegIniFile::WriteStrings(const QString& section, const QStringList& namesAndValues)
{
    std::vector<vkxos::Registry::Value> values;
    // Stops before an unpaired last item: five items give two pairs and the fifth is not written.
    for (qsizetype i = 0; i + 1 < namesAndValues.size(); i += 2)
        values.emplace_back(namesAndValues[i].toStdString(), namesAndValues[i + 1].toStdString());
    vkxos::Registry registry(vkxos::RegistryHive::CurrentUser);
    if (!registry.writeStrings(path(section).toStdString(), values))
        throw ERegistryException("Failed to set data in '" + section.toStdString() + "': " + registry.lastError());
}

} // namespace vcl
