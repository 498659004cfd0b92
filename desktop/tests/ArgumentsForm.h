#pragma once
// Answers the arguments form a Run of a mapping file shows: each argument by its macro name, as a user
// fills in what the form asks.

#include "Gui.h"
#include "Main.h"

#include "vcl/testing/ScriptedUi.h"

#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QStringList>

#include <memory>

namespace desktoptest {

// What the form asked: "name=shown" per argument in order, the shown text being its preset; a
// password argument is "name (password)=shown".
using AskedArguments = std::shared_ptr<QStringList>;

// The next arguments form gets the values of `answers` by name (an argument not named keeps its
// preset) and OK; the arguments it asked go into the list answered.
inline AskedArguments answerArguments(vcl::test::ScriptedUi& ui, const QMap<QString, QString>& answers)
{
    auto asked = std::make_shared<QStringList>();
    ui.answerModal([answers, asked](QDialog& dialog) {
        auto& form = static_cast<TfrmInterface&>(dialog);
        asked->append("title=" + form.windowTitle());
        for (TUserGui& item : MainUnit().GuiItems) {
            asked->append(item.Name + (item.Kind == gkPassword ? " (password)" : "") + "=" +
                          (item.EditControl ? item.EditControl->text() : QString()));
            if (answers.contains(item.Name) && item.EditControl)
                item.EditControl->setText(answers[item.Name]);
        }
        form.btnOkay->click();
        return form.ModalResult();
    });
    return asked;
}

} // namespace desktoptest
