/*
 * Trims and compares text, splits file names and converts numbers without regard to the locale.
 * The path functions rest on lastSeparator, whose -1 for "no separator" makes their index
 * arithmetic give the whole name or an empty folder. The number parsers trim first and write their
 * output argument only on success.
 */
#include "SysUtils.h"

#include <QFile>
#include <QFileInfo>

#include <charconv>
#include <cmath>

namespace vcl {

namespace {

bool isBlank(QChar c)
{
    // Tab, line breaks and other control characters count as blank; a no-break space (U+00A0) does
    // not.
    return c.unicode() <= ' ';
}

qsizetype lastSeparator(const QString& fileName)
{
    // The later of the two wins, so a name that mixes both kinds splits at its last one; -1 when
    // neither occurs.
    return std::max(fileName.lastIndexOf('/'), fileName.lastIndexOf('\\'));
}

// Drops trailing zeros after the separator, and the separator when nothing follows it.
std::string withoutTrailingZeros(std::string digits)
{
    // Without a point the zeros carry value: "100" must stay "100", while "1.500" becomes "1.5"
    // and "2.000" becomes "2".
    if (digits.find('.') == std::string::npos)
        return digits;
    // The point found above ends this loop, so digits cannot run empty.
    while (digits.back() == '0')
        digits.pop_back();
    if (digits.back() == '.')
        digits.pop_back();
    return digits;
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
    // A dot before the last separator belongs to a folder, so "a.b/c" has no extension. With
    // neither dot nor separator both are -1 and the result is empty too.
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
    // A separator at index 0 is the root and is kept: "/a" gives "/", "/data/a" gives "/data", and
    // a bare name gives "".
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

namespace vcl {

bool TryStrToFloat(const QString& text, long double& value)
{
    const std::string digits = Trim(text).toStdString();
    if (digits.empty())
        return false;
    const char* first = digits.data();
    // std::from_chars does not accept a leading plus, so it is skipped here; "+-5" keeps its plus
    // and is refused.
    if (*first == '+' && digits.size() > 1 && digits[1] != '-')
        ++first;
    long double parsed = 0;
    const char* last = digits.data() + digits.size();
    const auto [end, error] = std::from_chars(first, last, parsed, std::chars_format::general);
    // Text left over, as in "1.5x", shows as end short of last. std::from_chars reads "inf" and
    // "nan", hence the test for a finite value.
    if (error != std::errc() || end != last || !std::isfinite(parsed))
        return false;
    value = parsed;
    return true;
}

QString FloatToStrGeneral(long double value, int precision)
{
    precision = std::clamp(precision, 1, 18);
    if (value == 0 || !std::isfinite(value))
        return value == 0 ? QString("0") : QString::number(double(value));
    char buffer[64];
    // The scientific form tells the exponent after rounding to precision digits.
    auto scientific =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, precision - 1);
    const std::string sci(buffer, scientific.ptr);
    const auto e = sci.find('e');
    const int exponent = std::stoi(sci.substr(e + 1));
    // Rounding can raise the exponent: 999.96 at precision 3 becomes 1.00e+03, and 3 >= 3 selects
    // "1E3". At precision 4 the same value stays fixed as "1000".
    if (exponent >= precision || std::fabs(value) < 0.00001L) {
        std::string mantissa = withoutTrailingZeros(sci.substr(0, e));
        return QString::fromStdString(mantissa + "E" + std::to_string(exponent));
    }
    // The decimals are what the digits before the point leave over: 123.456 at precision 5 has
    // exponent 2, so two decimals give "123.46".
    auto fixed = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed,
                               std::max(0, precision - 1 - exponent));
    return QString::fromStdString(withoutTrailingZeros(std::string(buffer, fixed.ptr)));
}

} // namespace vcl
