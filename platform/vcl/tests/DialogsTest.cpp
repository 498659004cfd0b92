/*
 * Exercises message boxes, file dialogs, modal forms, help requests and the find dialog without a
 * user. Most tests create a ScriptedUi, queue answers in it, run the dialog and then look at the
 * requests it recorded. Where the real widget matters, a zero-delay timer acts from inside the
 * dialog's own event loop, because the showing call blocks until the dialog closes. Hooks and
 * Application settings outlive a test, so tests that change them by hand put them back.
 */
#include "vcl/Dialogs.h"
#include "vcl/Forms.h"
#include "vcl/testing/QtTestApp.h"
#include "vcl/testing/ScriptedUi.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QTimer>

using namespace vcl;

namespace {

TEST(DialogsTest, MessageBoxesAreAnsweredByTheScript)
{
    test::ScriptedUi ui;
    // One answer for two questions: the first takes mrYes, and the second, with the script used
    // up, gets mrNo.
    ui.answerMessage(mrYes);
    EXPECT_EQ(MessageDlg("Abort?", TMsgDlgType::mtConfirmation, mbYes | mbNo), mrYes);
    EXPECT_EQ(MessageDlg("Again?", TMsgDlgType::mtConfirmation, mbYes | mbNo), mrNo);
    ShowMessage("Plain");
    ASSERT_EQ(ui.messages.size(), 3u);
    EXPECT_EQ(ui.messages[0].type, TMsgDlgType::mtConfirmation);
    // ShowMessage has no type of its own and is recorded as mtCustom.
    EXPECT_EQ(ui.messages[2].type, TMsgDlgType::mtCustom);
    EXPECT_EQ(ui.messageTexts(), QStringList({"Abort?", "Again?", "Plain"}));
}

// A question that events answer first closes and answers mrNone, whatever the user would press; one
// left alone answers as pressed.
TEST(DialogsTest, AWithdrawnQuestionClosesAndAnswersNone)
{
    TMessageWithdrawal withdrawal;
    // Fires once the box runs its event loop, so the withdrawal hits a question already on screen.
    QTimer::singleShot(0, [&] { withdrawal.Withdraw(); });
    EXPECT_EQ(MessageDlg("Abort?", TMsgDlgType::mtConfirmation, mbYes | mbNo, withdrawal), mrNone)
        << "the box shown is closed";
    EXPECT_TRUE(withdrawal.Withdrawn());

    int answer = mrYes;
    // The hook takes the place of the box. In its first call it withdraws the question and still
    // returns mrYes, which shows that a withdrawal outweighs the button pressed.
    const MessageHook previous = SetMessageHook([&](const MessageRequest&) {
        if (answer == mrYes)
            withdrawal.Withdraw(); // while the user looks at it
        return answer;
    });
    EXPECT_EQ(MessageDlg("Abort?", TMsgDlgType::mtConfirmation, mbYes | mbNo, withdrawal), mrNone);
    answer = mrNo;
    // The same withdrawal object is used again although it was withdrawn; the new question clears
    // that state, so mrNo gets through.
    EXPECT_EQ(MessageDlg("Abort?", TMsgDlgType::mtConfirmation, mbYes | mbNo, withdrawal), mrNo)
        << "a later question is asked anew";
    EXPECT_FALSE(withdrawal.Withdrawn());
    // The hook refers to locals of this test and must not stay installed after they are gone.
    SetMessageHook(previous);
}

TEST(DialogsTest, OpenDialogPassesItsSettingsAndAddsTheDefaultExtension)
{
    test::ScriptedUi ui;
    // Chosen without an extension, so DefaultExt completes it to "/data/log.txt".
    ui.chooseFile("/data/log");
    TSaveDialog dialog;
    dialog.Filter = "Text files (*.txt)|*.txt";
    dialog.DefaultExt = "txt";
    dialog.Title = "Select file";
    dialog.FileName = "/data/old.txt";
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.FileName, "/data/log.txt");
    ASSERT_EQ(ui.fileRequests.size(), 1u);
    EXPECT_EQ(ui.fileRequests[0].kind, FileDialogRequest::Kind::Save);
    EXPECT_EQ(ui.fileRequests[0].title, "Select file");
    // The request carries the name set before Execute, which the dialog offers as its proposal.
    EXPECT_EQ(ui.fileRequests[0].fileName, "/data/old.txt");
    EXPECT_FALSE(dialog.Execute()) << "no scripted answer: cancelled";
    // A cancelled dialog leaves the earlier choice in FileName.
    EXPECT_EQ(dialog.FileName, "/data/log.txt");
}

// The toolkit's own dialog: a name typed for a file still to be made is taken unless the file must exist.
TEST(DialogsTest, OpenDialogTakesANewFileNameUnlessTheFileMustExist)
{
    struct Case {
        TOpenOptions options;
        QFileDialog::FileMode mode;
    };
    for (const Case c : {Case{ofHideReadOnly, QFileDialog::AnyFile},
                         Case{ofHideReadOnly | ofFileMustExist, QFileDialog::ExistingFile},
                         Case{ofAllowMultiSelect, QFileDialog::ExistingFiles}}) {
        SCOPED_TRACE(c.options);
        // A mode none of the cases expects, so the test fails if the timer finds no dialog.
        QFileDialog::FileMode shown = QFileDialog::Directory;
        // Execute blocks, so the dialog is inspected and rejected from within its event loop. The
        // rejection is why Execute answers false.
        QTimer::singleShot(0, [&shown] {
            if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                shown = dialog->fileMode();
                dialog->reject();
            }
        });
        TOpenDialog dialog;
        dialog.Options = c.options;
        EXPECT_FALSE(dialog.Execute());
        EXPECT_EQ(shown, c.mode);
    }
}

// A form whose consent to closing is switched by the test.
class GuardedForm : public TForm {
public:
    bool allowClose = false;

protected:
    bool CloseQuery() override { return allowClose; }
};

TEST(DialogsTest, FormsCloseWithTheirResultOnlyWhenCloseQueryAgrees)
{
    test::ScriptedUi ui;
    GuardedForm form;
    form.setObjectName("GuardedForm");
    // The callback stands in for the time the form is open. The first SetModalResult is refused
    // and resets the result to mrNone; the second succeeds because allowClose has been set.
    ui.answerModal([&](QDialog&) {
        form.SetModalResult(mrOk);
        EXPECT_EQ(form.ModalResult(), mrNone) << "refused";
        form.allowClose = true;
        form.SetModalResult(mrOk);
        return form.result();
    });
    EXPECT_EQ(form.ShowModal(), mrOk);
    // allowClose is still true from the first round, so the rejection goes through.
    ui.answerModal([](QDialog& dialog) {
        dialog.reject();
        return dialog.result();
    });
    EXPECT_EQ(form.ShowModal(), mrCancel) << "Escape and the close button answer Cancel";
    EXPECT_EQ(ui.modalDialogs, std::vector<QString>({"GuardedForm", "GuardedForm"}));
}

// Help that shows nothing says so: a missing help file, or one no program of the desktop opens (none on
// the program path), is named in an error box; the request to quit asks for nothing.
TEST(DialogsTest, HelpThatCannotBeShownNamesTheHelpFile)
{
    QTemporaryDir folder;
    const QString help = folder.filePath("vkx.html");
    // Creates an empty file: it only has to exist so that the search for a program is reached.
    QFile(help).open(QIODevice::WriteOnly);
    const QByteArray path = qgetenv("PATH");
    // A program path holding just the help file offers no viewer, whatever the machine has
    // installed.
    qputenv("PATH", folder.path().toLocal8Bit());
    test::ScriptedUi ui;
    // Must come after ScriptedUi is created, so that the null hook is the one in force; message
    // boxes are still recorded by ui.
    SetHelpHook(nullptr); // the desktop's own viewer
    for (const QString& file : {folder.filePath("missing.html"), help}) {
        Application().HelpFile = file;
        Application().HelpCommand(HELP_FINDER, 0);
        Application().HelpCommand(HELP_QUIT, 0);
    }
    // Restored before the checks, so later tests see the normal path even if a check fails.
    qputenv("PATH", path);
    // Four help calls give two messages: one for each HELP_FINDER, none for HELP_QUIT.
    EXPECT_EQ(ui.messageTexts(), QStringList({"The help file \"" + folder.filePath("missing.html") + "\" does not exist",
                                              "No program was found to show the help file \"" + help + "\""}));
    EXPECT_EQ(ui.messages.at(0).type, TMsgDlgType::mtError);
}

TEST(DialogsTest, HelpHandlerMayKeepARequestFromTheViewer)
{
    test::ScriptedUi ui;
    Application().HelpFile = "/share/help/vkx.html";
    // The handler sees each request first, and callHelp decides whether it goes on to the viewer.
    // HELP_CONTEXT is held back here, so only the HELP_FINDER request is recorded.
    Application().OnHelp = [](int command, long, bool& callHelp) {
        callHelp = command != HELP_CONTEXT;
        return true;
    };
    Application().HelpContext(1);
    Application().HelpCommand(HELP_FINDER, 0);
    // Application() is shared by all tests, so the handler must not linger.
    Application().OnHelp = nullptr;
    ASSERT_EQ(ui.help.size(), 1u);
    EXPECT_EQ(ui.help[0].command, HELP_FINDER);
    EXPECT_EQ(ui.help[0].helpFile, "/share/help/vkx.html");
}

TEST(DialogsTest, FindDialogReportsTextAndOptions)
{
    TFindDialog find;
    find.SetOptions(frDown | frHideWholeWord | frHideUpDown);
    find.SetFindText("abc");
    int found = 0;
    find.OnFind = [&] { ++found; };
    // Returns without waiting for the user, so the test can go on to edit the open dialog.
    find.Execute();
    auto* edit = find.findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    edit->setText("ABC");
    // Calls the handler directly; FindText must then give what stands in the edit field, not the
    // "abc" set at the start.
    find.OnFind();
    EXPECT_EQ(found, 1);
    EXPECT_EQ(find.FindText(), "ABC");
    EXPECT_FALSE(find.Options() & frMatchCase);
    // SetOptions replaces the whole set, so the present options are combined with the new one to
    // keep frHideUpDown.
    find.SetOptions(find.Options() | frMatchCase);
    EXPECT_TRUE(find.Options() & frMatchCase);
    EXPECT_TRUE(find.Options() & frHideUpDown);
}

} // namespace
