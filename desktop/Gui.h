#pragma once
// TfrmInterface: the form that asks for a mapping file's arguments before it runs. It is built at
// run time, one labelled control per argument, and hands each answer back as a macro value.

#include "Guiclass.h"

#include "vcl/Classes.h"
#include "vcl/Forms.h"

#include <QSize>
#include <QStringList>

#include <functional>

class QPushButton;
class QToolButton;

class TfrmInterface : public vcl::TForm {
public:
    // Items are the run's arguments; the form presets each from RememberedArguments (by position)
    // or DefaultMacros (by name), and on OK stores the answers in the items and in
    // RememberedArguments.
    TfrmInterface(QWidget* owner, TUserGuiList& Items, vcl::TStringList& RememberedArguments,
                  const vcl::TStringList& DefaultMacros, const QString& GuiTitle);
    ~TfrmInterface() override;

    QPushButton* btnOkay = nullptr;
    QPushButton* btnCancel = nullptr;
    // The hidden template whose glyph every browse button copies.
    QToolButton* BrowseButton = nullptr;

    void btnOkayClick();
    void btnCancelClick();
    // A browse button: Sender's tag is the argument's position.
    void ButtonClick(QObject* Sender);

    // Title used when the mapping file gives none.
    static constexpr const char* DefaultCaption = "VKX Mapping File Arguments";

protected:
    // Keeps the form open after OK while an argument is missing (a password may be left empty), with a
    // box that names the missing ones.
    bool CloseQuery() override;

private:
    void FormCreate(const QString& GuiTitle);
    QWidget* createControl(TUserGui& item, int index, int left, int top);
    void preset(TUserGui& item, int index);
    void browseFolder(TUserGui& item, const QString& title);
    void browseFile(TUserGui& item, const QString& title);

    TUserGuiList& items_;
    vcl::TStringList& remembered_;
    const vcl::TStringList& defaults_;
    // The captions of the arguments left empty at the last OK.
    QStringList missing_;
    QSize controlSize_;
};

// Shows the arguments form when there are arguments and appends each answer to Macros as a name and
// a value (a DirName value's last "\" becomes "/"). Returns vcl::mrOk (also when there is nothing to
// ask) or vcl::mrCancel. GuiItems is emptied.
int AskMappingFileArguments(TUserGuiList& GuiItems, vcl::TStringList& Macros,
                            vcl::TStringList& RememberedArguments, const vcl::TStringList& DefaultMacros,
                            const QString& GuiTitle);

// The coordinate-system picker a CoordSys argument's browse button opens: true when the user chose
// a system, whose name is then in name. Until a picker is linked in, the button does nothing.
using CoordSysPickHook = std::function<bool(QWidget* owner, QString& name)>;
CoordSysPickHook SetCoordSysPickHook(CoordSysPickHook hook);
