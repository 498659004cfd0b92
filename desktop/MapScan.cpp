/*
 * Sorts a mapping file's lines into GUI lines, kept whole, and default macros, split into name and
 * value; a line that is neither is passed over.
 */
#include "MapScan.h"

#include "vcl/SysUtils.h"

using namespace vcl;

namespace {

const QString guiWord = QStringLiteral("GUI");
const QString defaultMacroWord = QStringLiteral("DEFAULT_MACRO");

bool isGuiLine(const QString& line)
{
    // Trimming has already cut "GUI" plus blanks down to three characters, so a bare "GUI" fails
    // here. The length test also keeps line[3] in range.
    return line.size() >= 4 && line.startsWith(guiWord, Qt::CaseInsensitive) &&
           (line[3] == ' ' || line[3] == '\t');
}

QString withoutLeadingBlanks(const QString& text)
{
    qsizetype start = 0;
    while (start < text.size() && text[start] == ' ')
        ++start;
    return text.mid(start);
}

void addDefaultMacro(const QString& line, TStringList& defaults)
{
    const QString rest = withoutLeadingBlanks(line.mid(defaultMacroWord.size()));
    const qsizetype blank = rest.indexOf(' ');
    // Two items go in for each line, even without a value, or later names and values would change
    // places. "DEFAULT_MACRO Scale 1 000" adds "Scale" and "1 000".
    defaults.Add(blank < 0 ? rest : rest.left(blank));
    defaults.Add(blank < 0 ? QString() : withoutLeadingBlanks(rest.mid(blank)));
}

} // namespace

TMappingFileScan ScanMappingFileLines(const TStringList& Lines)
{
    TMappingFileScan scan;
    for (const QString& raw : Lines.Items()) {
        const QString line = Trim(raw);
        if (isGuiLine(line))
            scan.GuiLines.Add(line);
        else if (line.startsWith(defaultMacroWord, Qt::CaseInsensitive))
            addDefaultMacro(line, scan.DefaultMacros);
    }
    return scan;
}

TMappingFileScan ScanMappingFileText(const QString& FileName)
{
    TStringList lines;
    lines.LoadFromFile(FileName);
    return ScanMappingFileLines(lines);
}
