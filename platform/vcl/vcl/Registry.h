#pragma once
// A settings file over the registry: the key is opened under the current user, each section is a
// subkey of it and every value a string.

#include <QString>
#include <QStringList>

#include <stdexcept>

namespace vcl {

// A value that could not be written; the text names the key and the value.
class ERegistryException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TRegIniFile {
public:
    explicit TRegIniFile(const QString& key) : key_(key) {}

    const QString& Key() const { return key_; }
    // The value, or defaultValue when it is missing or cannot be read.
    QString ReadString(const QString& section, const QString& ident, const QString& defaultValue) const;
    // Throws ERegistryException when the value cannot be written.
    void WriteString(const QString& section, const QString& ident, const QString& value);
    // Several values of a section, name and value as alternating items, written in one save.
    void WriteStrings(const QString& section, const QStringList& namesAndValues);

private:
    QString path(const QString& section) const;

    QString key_;
};

} // namespace vcl
