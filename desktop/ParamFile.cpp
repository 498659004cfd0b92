#include "ParamFile.h"

#include "RunFiles.h"

#include <QRegularExpression>

namespace {

const QString lineEnd = QStringLiteral("\r\n");

bool breaksLine(const QString& text)
{
    return text.contains('\r') || text.contains('\n');
}

QString refusal(const QString& setting)
{
    return setting + " holds a line break and cannot be written to the parameter file. Remove the line "
                     "break and try again.";
}

QString firstWord(const QString& line)
{
    return line.section(QRegularExpression("[ \\t\\r\\n]"), 0, 0);
}

} // namespace

QString ParameterFileText(const TParameterFile& File)
{
    QString text;
    const auto& macros = File.Macros;
    for (int i = 0; i + 1 < macros.Count(); i += 2)
        text += "MACRO " + macros[i] + " " + macros[i + 1] + lineEnd;
    text += "INCLUDE " + File.MappingFile + lineEnd;
    for (const QString& line : File.ExtraLines.Items())
        text += line + lineEnd;
    return text;
}

QString ParameterFileRefusal(const TParameterFile& File)
{
    const auto& macros = File.Macros;
    for (int i = 0; i < macros.Count(); ++i)
        if (breaksLine(macros[i]))
            return refusal(i % 2 == 0 ? "A macro name" : "The value of " + macros[i - 1]);
    if (breaksLine(File.MappingFile))
        return refusal("The mapping file name");
    for (const QString& line : File.ExtraLines.Items())
        if (breaksLine(line))
            return refusal("The translation setting " + firstWord(line));
    return {};
}

QString WriteParameterFile(const TParameterFile& File)
{
    return WriteTempFile(ParameterFileText(File).toUtf8());
}
