#pragma once
// The arguments a mapping file declares on its GUI lines: one TUserGui per argument, and the parser
// that turns the lines of a scan into the arguments of a run.

#include "vcl/Classes.h"

#include <QString>

#include <optional>
#include <vector>

class QAbstractButton;
class QComboBox;
class QLabel;
class QLineEdit;

// Control kinds of an argument, with the values the arguments form goes by.
enum TUserGuiKind : unsigned char {
    gkText = 0,
    gkFileName = 1,
    gkDirName = 2,
    gkPassword = 3,
    gkFloat = 4,
    gkInteger = 5,
    gkPickList = 6, // "PickList" and "Choice"
    gkCoordSys = 7,
};

// What a kind without a filter carries in Filter.
inline const QString NoGuiFilter = QStringLiteral("Empty");

class TUserGui {
public:
    unsigned char Kind = gkText;
    QString Caption;
    // FileName: the open dialog's filter; PickList and Choice: the choices separated by "%";
    // every other kind: "Empty".
    QString Filter = NoGuiFilter;
    QString Name;  // the macro that receives the value
    QString Value; // "" after parsing, the user's text after OK

    // The controls of the arguments form while it is shown (owned by the form, not by the item).
    QLineEdit* EditControl = nullptr;   // none for a choice list
    QComboBox* ChoiceControl = nullptr; // the drop-down list of PickList and Choice
    QLabel* CaptionLabel = nullptr;
    QAbstractButton* BrowseControl = nullptr; // FileName, DirName and CoordSys

    void SetKind(unsigned char kind) { Kind = kind; }
    void SetCaption(const QString& caption) { Caption = caption; }
    void SetFilter(const QString& filter) { Filter = filter; }
    void SetName(const QString& name) { Name = name; }
    void SetValue(const QString& value) { Value = value; }
};

using TUserGuiList = std::vector<TUserGui>;

// The parser's steps on a line, at a 1-based position. SkipBlanks passes blanks and tabs; ReadToken
// appends characters up to the next blank or tab or the end; ReadRest appends the rest of the line.
void SkipBlanks(const QString& Line, int& Pos);
void ReadToken(const QString& Line, QString& Token, int& Pos);
void ReadRest(const QString& Line, QString& Rest, int& Pos);

// Makes GuiItems anew from the GUI lines of a mapping file:
//   GUI Title text                         the arguments form's title (GuiTitle)
//   GUI FileName|PickList|Choice name filter caption
//   GUI Text|Password|DirName|CoordSys|Float|Integer name caption
// Type words are compared without regard to case. A malformed line is skipped with an information
// box. An argument whose name Macros already sets (a name at any even position, without regard to
// case) is left out: the run gives that macro already.
void BuildUserGuiList(const vcl::TStringList& GuiLines, const vcl::TStringList& Macros, QString& GuiTitle,
                      TUserGuiList& GuiItems);

// True when Name stands at an even position of an alternating name and value list (without regard to
// case): the list sets that macro.
bool MacroListSets(const vcl::TStringList& Macros, const QString& Name);
// The value after Name's first occurrence at an even position, or nothing when no item sets it.
std::optional<QString> MacroListValue(const vcl::TStringList& Macros, const QString& Name);
