/*
 * Parses the GUI lines of a mapping file into the list of arguments the form asks for.
 * BuildUserGuiList hands each line to parseGuiLine, which moves a single 1-based position through
 * it with SkipBlanks, ReadToken and ReadRest. A line that yields no argument is dropped and
 * parsing goes on with the next, so one bad line does not stop the others. The macro look-ups
 * treat a string list as alternating names and values.
 */
#include "Guiclass.h"

#include "vcl/Dialogs.h"
#include "vcl/SysUtils.h"

using namespace vcl;

namespace {

bool isBlank(QChar c)
{
    return c == ' ' || c == '\t';
}

struct KindWord {
    const char* word;
    unsigned char kind;
};

// In the order the words are compared.
constexpr KindWord kindWords[] = {
    {"Text", gkText},         {"Password", gkPassword}, {"FileName", gkFileName},
    {"CoordSys", gkCoordSys}, {"PickList", gkPickList}, {"Choice", gkPickList},
    {"DirName", gkDirName},   {"Float", gkFloat},       {"Integer", gkInteger},
};

std::optional<unsigned char> kindOf(const QString& type)
{
    for (const auto& entry : kindWords)
        if (SameText(type, entry.word))
            return entry.kind;
    return std::nullopt;
}

bool readsFilter(const QString& type)
{
    return SameText(type, "FileName") || SameText(type, "PickList") || SameText(type, "Choice");
}

void bypass(const QString& text)
{
    MessageDlg(text, TMsgDlgType::mtInformation, mbOK);
}

// One GUI line after its "GUI"; an argument, or nothing for a title line or a malformed line.
std::optional<TUserGui> parseGuiLine(const QString& line, QString& guiTitle)
{
    // The first position after "GUI", which the line is taken to start with. In "GUI Text NAME
    // Caption" the blanks end at 5, and reading "Text" stops at 9.
    int pos = 4;
    QString type;
    SkipBlanks(line, pos);
    ReadToken(line, type, pos);
    if (type.isEmpty()) {
        bypass("GUI line encountered with NO control type!  Bypassing this item.");
        return std::nullopt;
    }
    if (SameText(type, "Title")) {
        SkipBlanks(line, pos);
        QString title;
        ReadRest(line, title, pos);
        // A later Title line replaces an earlier one; without any, GuiTitle keeps the caller's
        // value.
        guiTitle = title;
        return std::nullopt;
    }
    QString name;
    SkipBlanks(line, pos);
    ReadToken(line, name, pos);
    SkipBlanks(line, pos);
    if (name.isEmpty()) {
        bypass("No variable name given for control of type " + type + "!  Bypassing this item.");
        return std::nullopt;
    }
    // Kinds that take no filter keep this placeholder, so the empty-filter check below lets them
    // through.
    QString filter = NoGuiFilter;
    if (readsFilter(type)) {
        filter.clear();
        ReadToken(line, filter, pos);
        SkipBlanks(line, pos);
    }
    if (filter.isEmpty()) {
        bypass("No filter given for control of type " + type + "!  Bypassing this item.");
        return std::nullopt;
    }
    QString caption;
    ReadRest(line, caption, pos);
    if (caption.isEmpty()) {
        bypass("No caption given for control of type " + type + "!  Bypassing this item.");
        return std::nullopt;
    }
    // Looked up after the other checks, so an unknown type on a line without a caption is reported
    // as a missing caption.
    const auto kind = kindOf(type);
    if (!kind) {
        bypass("Unknown control type " + type + "!  Bypassing this item.");
        return std::nullopt;
    }
    TUserGui item;
    item.SetKind(*kind);
    item.SetName(name);
    item.SetFilter(filter);
    item.SetCaption(caption);
    item.SetValue("");
    return item;
}

} // namespace

void SkipBlanks(const QString& Line, int& Pos)
{
    while (Pos <= Line.size() && isBlank(Line[Pos - 1]))
        ++Pos;
}

void ReadToken(const QString& Line, QString& Token, int& Pos)
{
    while (Pos <= Line.size() && !isBlank(Line[Pos - 1]))
        Token += Line[Pos++ - 1];
}

void ReadRest(const QString& Line, QString& Rest, int& Pos)
{
    if (Pos <= Line.size())
        Rest += Line.mid(Pos - 1);
    Pos = int(Line.size()) + 1;
}

bool MacroListSets(const TStringList& Macros, const QString& Name)
{
    return MacroListValue(Macros, Name).has_value();
}

std::optional<QString> MacroListValue(const TStringList& Macros, const QString& Name)
{
    // Steps by two so that a value equal to Name is not taken for a name. In {"A", "B", "B"}, "B"
    // matches at 2, not at 1; having no value after it, it gives an empty string, which still
    // counts as set.
    for (int i = 0; i < Macros.Count(); i += 2)
        if (SameText(Macros[i], Name))
            return i + 1 < Macros.Count() ? Macros[i + 1] : QString();
    return std::nullopt;
}

void BuildUserGuiList(const TStringList& GuiLines, const TStringList& Macros, QString& GuiTitle,
                      TUserGuiList& GuiItems)
{
    GuiItems.clear();
    for (const QString& line : GuiLines.Items()) {
        auto item = parseGuiLine(line, GuiTitle);
        // A macro the run sets already is not asked again.
        if (item && !MacroListSets(Macros, item->Name))
            GuiItems.push_back(std::move(*item));
    }
}
