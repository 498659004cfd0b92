#include "SysUtils.h"

#include <QFile>
#include <QFileInfo>

namespace vcl {

namespace {

bool isBlank(QChar c)
{
    return c.unicode() <= ' ';
}

qsizetype lastSeparator(const QString& fileName)
{
    return std::max(fileName.lastIndexOf('/'), fileName.lastIndexOf('\\'));
}

} // namespace

QString Trim(const QString& text)
{
    return TrimRight(TrimLeft(text));
}

QString TrimLeft(const QString& text)
{
    qsizetype start = 0;
    while (start < text.size() && isBlank(text[start]))
        ++start;
    return text.mid(start);
}

QString TrimRight(const QString& text)
{
    qsizetype end = text.size();
    while (end > 0 && isBlank(text[end - 1]))
        --end;
    return text.left(end);
}

QString UpperCase(const QString& text)
{
    return text.toUpper();
}

QString LowerCase(const QString& text)
{
    return text.toLower();
}

bool SameText(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString ExtractFileExt(const QString& fileName)
{
    const qsizetype dot = fileName.lastIndexOf('.');
    return dot > lastSeparator(fileName) ? fileName.mid(dot) : QString();
}

QString ExtractFileName(const QString& fileName)
{
    return fileName.mid(lastSeparator(fileName) + 1);
}

QString ExtractFilePath(const QString& fileName)
{
    return fileName.left(lastSeparator(fileName) + 1);
}

QString ExtractFileDir(const QString& fileName)
{
    const qsizetype separator = lastSeparator(fileName);
    return separator <= 0 ? fileName.left(separator + 1) : fileName.left(separator);
}

bool FileExists(const QString& fileName)
{
    const QFileInfo info(fileName);
    return !fileName.isEmpty() && info.exists() && info.isFile();
}

bool DirectoryExists(const QString& folder)
{
    return !folder.isEmpty() && QFileInfo(folder).isDir();
}

bool DeleteFile(const QString& fileName)
{
    return FileExists(fileName) && QFile::remove(fileName);
}

bool TryStrToInt(const QString& text, int& value)
{
    bool ok = false;
    const int parsed = Trim(text).toInt(&ok, 10); // QString::toInt ignores the locale
    if (ok)
        value = parsed;
    return ok;
}

int StrToIntDef(const QString& text, int defaultValue)
{
    int value = defaultValue;
    return TryStrToInt(text, value) ? value : defaultValue;
}

QString IntToStr(long long value)
{
    return QString::number(value);
}

} // namespace vcl
