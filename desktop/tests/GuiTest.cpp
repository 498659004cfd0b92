/*
 * Plays the user of the argument form and checks what the form hands back. GUI lines are parsed
 * into items, AskMappingFileArguments builds a form from them, and a scripted handler works its
 * controls and ends it with a modal result. The handler runs inside that call, and it is the place
 * to look at the controls, because the item list is found empty once the form has ended.
 * Afterwards the tests look at the macros, the remembered answers and the recorded boxes and file
 * requests. A handler or a file answer must be queued before the code that uses it runs.
 */
#include "Gui.h"

#include "FlEdit.h"

#include "vcl/testing/QtTestApp.h"
#include "vcl/testing/ScriptedUi.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

using namespace vcl;

namespace {

// GoogleTest builds a new fixture for each test, so items, lists, title and the scripted user
// interface start empty each time. The coordinate system hook is the exception, as it is not held
// by the fixture.
class GuiTest : public ::testing::Test {
protected:
    // The hook would outlive the test that set it, and a later test would get its answer, so it is
    // taken out here.
    void TearDown() override { SetCoordSysPickHook(nullptr); }

    // The arguments of lines, parsed as a run parses them.
    void setArguments(const QStringList& lines)
    {
        // A test may set arguments more than once, and leftovers would shift the positions by
        // which the handlers find their controls.
        items.clear();
        // The parser gets an empty macro list, so it leaves out no argument as already set. The
        // macros member comes into play only in ask.
        BuildUserGuiList(TStringList(lines), TStringList(), title, items);
    }
    // Shows the form; handle plays the user and returns the modal result.
    int ask(std::function<int(TfrmInterface&)> handle)
    {
        // The answer is queued first because the next call does not return until the form has
        // ended. The cast is unchecked, so the dialog this handler answers must be a
        // TfrmInterface.
        ui.answerModal([handle](QDialog& dialog) { return handle(static_cast<TfrmInterface&>(dialog)); });
        return AskMappingFileArguments(items, macros, remembered, defaults, title);
    }
    // click() runs the button's slots before it returns, so the modal result can be read at once.
    // mrNone means that the form refused to close.
    static int press(QPushButton* button, TfrmInterface& form)
    {
        button->click();
        return form.ModalResult();
    }

    test::ScriptedUi ui;
    TUserGuiList items;
    TStringList macros;
    TStringList remembered;
    TStringList defaults;
    QString title;
};

// Tests reach these by index: 1 is the file name, 3 the password, 4 and 5 the numbers, 6 the pick
// list. A change of order has to be carried into the handlers and the lists of answers. FILENAME
// and PICKLIST have one more word before the caption, the filter or the choices parted by "%".
const QStringList everyKind = {
    "GUI TEXT NAME Name:",
    "GUI FILENAME SourceFile *.dgn Source DGN File:",
    "GUI DIRNAME OUTDIR Output folder:",
    "GUI PASSWORD PW Password:",
    "GUI FLOAT TOL Tolerance:",
    "GUI INTEGER COUNT Count:",
    "GUI PICKLIST UNITS Metres%Feet Units:",
    "GUI COORDSYS CS Coordinate system:",
};

} // namespace

TEST_F(GuiTest, FormHasOneControlOfItsKindPerArgument)
{
    setArguments(everyKind);
    ask([this](TfrmInterface& form) {
        EXPECT_EQ(form.windowTitle(), "VKX Mapping File Arguments");
        for (size_t i = 0; i < items.size(); ++i) {
            SCOPED_TRACE(items[i].Name.toStdString());
            EXPECT_EQ(items[i].CaptionLabel ? items[i].CaptionLabel->text() : "<none>", items[i].Caption);
            const bool browses =
                items[i].Kind == gkFileName || items[i].Kind == gkDirName || items[i].Kind == gkCoordSys;
            EXPECT_EQ(items[i].BrowseControl != nullptr, browses);
            if (browses) {
                EXPECT_EQ(items[i].BrowseControl->toolTip(), "Click to browse...");
            }
            // Together with the next check this says that an item has one of the two controls and
            // not both: a pick list has the combo box, the other kinds have the edit.
            EXPECT_EQ(items[i].ChoiceControl != nullptr, items[i].Kind == gkPickList);
            EXPECT_EQ(items[i].EditControl == nullptr, items[i].Kind == gkPickList);
        }
        EXPECT_EQ(items[3].EditControl->echoMode(), QLineEdit::Password);
        EXPECT_EQ(items[0].EditControl->echoMode(), QLineEdit::Normal);
        auto* tolerance = dynamic_cast<TFloatEdit*>(items[4].EditControl);
        auto* count = dynamic_cast<TFloatEdit*>(items[5].EditControl);
        // ASSERT macros return without a value and cannot be used in a handler that must return an
        // int. The failure is added by hand and the form is cancelled, before the null pointers
        // are used.
        if (!tolerance || !count) {
            ADD_FAILURE() << "Float and Integer take number edits";
            return press(form.btnCancel, form);
        }
        EXPECT_EQ(tolerance->Digits(), 10);
        EXPECT_EQ(count->Digits(), 0);
        // The limits of an Integer argument are near those of a double, so a count is not held to
        // 32 bits.
        EXPECT_EQ(count->Min(), -1.7E308L);
        EXPECT_EQ(count->Max(), 1.7E308L);
        EXPECT_EQ(tolerance->text(), "");
        QComboBox* units = items[6].ChoiceControl;
        EXPECT_EQ(units->count(), 2);
        EXPECT_EQ(units->itemText(0), "Metres");
        EXPECT_EQ(units->itemText(units->count() - 1), "Feet");
        EXPECT_FALSE(units->isEditable());
        // Filling an empty combo box normally selects its first entry. Blank text shows that
        // Metres is not taken as an answer before the user has chosen.
        EXPECT_EQ(units->currentText(), "");
        // The file name's filter is no input mask: any path goes in.
        items[1].EditControl->setText("/data/my maps/x.dgn");
        EXPECT_EQ(items[1].EditControl->text(), "/data/my maps/x.dgn");
        EXPECT_TRUE(items[1].EditControl->inputMask().isEmpty());
        return press(form.btnCancel, form);
    });
}

TEST_F(GuiTest, AnswersBecomeMacrosAndAreRemembered)
{
    setArguments(everyKind);
    title = "Convert roads";
    // The macro list is flat, with a name followed by its value. This pair is there beforehand and
    // must still stand in front of the answers.
    macros.Add("SourceDataset");
    macros.Add("in.dgn");
    const int result = ask([this](TfrmInterface& form) {
        EXPECT_EQ(form.windowTitle(), "Convert roads");
        // One answer per line of everyKind. The seventh is a blank place holder: UNITS has no
        // edit, the loop passes over it, and its choice is made by index below.
        const QStringList answers = {"Ann", "/data/a.dgn", "C:\\DATA\\", "se\\cret", "0.5", "12", "", "LL84"};
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i].EditControl)
                items[i].EditControl->setText(answers[int(i)]);
        items[6].ChoiceControl->setCurrentIndex(1);
        return press(form.btnOkay, form);
    });
    EXPECT_EQ(result, 1);
    // Pairs are appended in the order of the arguments. "C:\DATA\" ends in a backslash and becomes
    // "C:\DATA/", while the one inside "se\cret" stays.
    EXPECT_EQ(macros.Items(), QStringList({"SourceDataset", "in.dgn", "NAME", "Ann", "SourceFile",
                                           "/data/a.dgn", "OUTDIR", "C:\\DATA/", "PW", "se\\cret", "TOL",
                                           "0.5", "COUNT", "12", "UNITS", "Feet", "CS", "LL84"}));
    // The value given is remembered as typed; only the macro gets the last "\" turned.
    EXPECT_EQ(remembered.Items(),
              QStringList({"Ann", "/data/a.dgn", "C:\\DATA\\", "se\\cret", "0.5", "12", "Feet", "LL84"}));
    // The items carry pointers to controls of the form, so an emptied list leaves none behind for
    // later use.
    EXPECT_TRUE(items.empty());
}

// OK with an argument left empty keeps the form open with a box that names what is missing; a
// password may be left empty, as an account may have none.
TEST_F(GuiTest, MissingAnswerKeepsTheFormOpenUntilGivenAndIsNamed)
{
    setArguments({"GUI TEXT A First:", "GUI PICKLIST U a%b Units:", "GUI PASSWORD PW Password:"});
    // This marker shows whether a refused OK touches the remembered answers. It also presets the
    // first argument, being at position 0, so the handler types its own text over it.
    remembered.Add("stale");
    const QString missing = "Required data is missing from one or more of the form entry fields.  This data must be "
                            "provided before the form can be closed.\n\nMissing: ";
    const int result = ask([&](TfrmInterface& form) {
        items[0].EditControl->setText("x");
        EXPECT_EQ(press(form.btnOkay, form), mrNone) << "an unchosen list is missing";
        // The caption "Units:" is named without its colon.
        EXPECT_EQ(ui.messageTexts(), QStringList({missing + "Units"}));
        EXPECT_EQ(ui.messages.back().type, TMsgDlgType::mtWarning);
        EXPECT_EQ(remembered.Items(), QStringList({"stale"}));
        items[0].EditControl->clear();
        items[1].ChoiceControl->setCurrentIndex(-1);
        EXPECT_EQ(press(form.btnOkay, form), mrNone);
        // With both empty, the names are joined in the order of the arguments. PW is empty too and
        // is not named.
        EXPECT_EQ(ui.messageTexts().back(), missing + "First, Units");
        items[1].ChoiceControl->setCurrentIndex(0);
        items[0].EditControl->setText("y");
        return press(form.btnOkay, form);
    });
    EXPECT_EQ(result, mrOk);
    // Two refusals gave two boxes; the last OK adds none, although the password is still empty.
    EXPECT_EQ(ui.messages.size(), 2u);
    // The empty password still gets its pair, so a name is never left without a value here.
    EXPECT_EQ(macros.Items(), QStringList({"A", "y", "U", "a", "PW", ""}));
}

// The form has the program's font, as its other dialogs do, and room for it: no control is smaller
// than it needs, no caption is cut.
TEST_F(GuiTest, FormHasTheProgramsFontAndRoomForIt)
{
    setArguments({"GUI TEXT A A caption much longer than the place a caption has on the form:",
                  "GUI FILENAME F *.itf Source transfer file:", "GUI PICKLIST U a%b Units:"});
    ask([this](TfrmInterface& form) {
        EXPECT_EQ(form.font(), QApplication::font());
        for (const auto& item : items) {
            SCOPED_TRACE(item.Name.toStdString());
            // The two control types are unrelated as pointers, so one side is cast to their common
            // base to give the expression a type.
            QWidget* control = item.ChoiceControl ? static_cast<QWidget*>(item.ChoiceControl) : item.EditControl;
            EXPECT_GE(control->height(), control->fontMetrics().height() + 4);
            // The width is measured in the label's own font, so a label laid out for a smaller
            // font would fail here.
            EXPECT_GE(item.CaptionLabel->width(), item.CaptionLabel->fontMetrics().horizontalAdvance(item.Caption));
            EXPECT_LE(control->geometry().right(), form.width());
            if (item.BrowseControl) {
                EXPECT_LE(item.BrowseControl->geometry().right(), form.width());
            }
        }
        return press(form.btnCancel, form);
    });
}

TEST_F(GuiTest, CancelEndsTheRequestWithoutMacros)
{
    setArguments({"GUI TEXT A First:"});
    const int result = ask([this](TfrmInterface& form) {
        // A missing answer does not hold up Cancel.
        EXPECT_EQ(press(form.btnOkay, form), mrNone);
        return press(form.btnCancel, form);
    });
    EXPECT_EQ(result, 2);
    EXPECT_EQ(macros.Count(), 0);
    // Cancel leaves the remembered answers alone as well; they are not cleared or filled with what
    // was typed.
    EXPECT_EQ(remembered.Count(), 0);
    EXPECT_TRUE(items.empty());
}

TEST_F(GuiTest, NothingToAskAnswersOkWithoutAForm)
{
    // No handler is queued, since no form may appear. An empty list gives 1, the same result as
    // OK.
    EXPECT_EQ(AskMappingFileArguments(items, macros, remembered, defaults, title), 1);
    EXPECT_TRUE(ui.modalDialogs.empty());
    EXPECT_EQ(macros.Count(), 0);
}

TEST_F(GuiTest, RememberedAnswersPresetByPositionBeforeDefaults)
{
    setArguments({"GUI TEXT A First:", "GUI PICKLIST UNITS Metres%Feet Units:", "GUI TEXT C Third:"});
    // Defaults are name and value pairs and are looked up by name, so their order is free.
    // Remembered answers are bare values matched by position. A is at position 0 and gets
    // "remembered a" over "default a"; UNITS and C lie beyond the end of the remembered list and
    // fall back to "Feet" and "default c".
    defaults = TStringList(QStringList{"UNITS", "Feet", "C", "default c", "A", "default a"});
    remembered = TStringList(QStringList{"remembered a"});
    ask([this](TfrmInterface& form) {
        EXPECT_EQ(items[0].EditControl->text(), "remembered a");
        EXPECT_EQ(items[1].ChoiceControl->currentText(), "Feet");
        EXPECT_EQ(items[2].EditControl->text(), "default c");
        return press(form.btnCancel, form);
    });

    // A remembered value that the list does not hold selects nothing.
    setArguments({"GUI PICKLIST UNITS Metres%Feet Units:"});
    // The defaults were last set with Feet for UNITS, yet the box stays blank: a remembered value
    // that finds no entry does not give way to the default.
    remembered = TStringList(QStringList{"Yards"});
    ask([this](TfrmInterface& form) {
        EXPECT_EQ(items[0].ChoiceControl->currentIndex(), -1);
        return press(form.btnCancel, form);
    });

    // The entry is found without regard to case.
    setArguments({"GUI PICKLIST UNITS Metres%Feet Units:"});
    // The remembered list must be empty here, or its value at position 0 would come before the
    // default.
    remembered.Clear();
    defaults = TStringList(QStringList{"UNITS", "feet"});
    ask([this](TfrmInterface& form) {
        EXPECT_EQ(items[0].ChoiceControl->currentText(), "Feet");
        return press(form.btnCancel, form);
    });
}

TEST_F(GuiTest, BrowseButtonsOpenTheirDialogs)
{
    QTemporaryDir folder;
    setArguments({"GUI FILENAME SourceFile *.dgn Source DGN File:", "GUI DIRNAME OUT Output folder:",
                  "GUI COORDSYS CS Coordinate system:"});
    SetCoordSysPickHook([](QWidget*, QString& name) {
        name = "UTM32";
        return true;
    });
    // Answers are used up in the order they are queued, so the clicks below must go file first,
    // then folder.
    ui.chooseFile("/data/chosen.dgn");
    ui.chooseFile(folder.path());
    ask([&](TfrmInterface& form) {
        items[0].EditControl->setText("/data/old/");
        items[0].BrowseControl->click();
        items[1].EditControl->setText(folder.path());
        items[1].BrowseControl->click();
        items[2].BrowseControl->click();
        return press(form.btnCancel, form);
    });
    // ASSERT, because the lines below index both requests. The coordinate system button goes
    // through the hook and adds no file request.
    ASSERT_EQ(ui.fileRequests.size(), 2u);
    const FileDialogRequest& file = ui.fileRequests[0];
    EXPECT_EQ(file.kind, FileDialogRequest::Kind::Open);
    // The title is "Select " and the caption without its colon.
    EXPECT_EQ(file.title, "Select Source DGN File");
    EXPECT_EQ(file.filter, "*.dgn");
    // A last separator becomes a blank: the dialog starts in the folder above.
    EXPECT_EQ(file.fileName, "/data/old ");
    EXPECT_EQ(file.initialDir, "/data/");
    const FileDialogRequest& dir = ui.fileRequests[1];
    EXPECT_EQ(dir.kind, FileDialogRequest::Kind::Folder);
    EXPECT_EQ(dir.title, "Select Output folder");
    // The folder in the edit exists, so the dialog starts there; this is why a real temporary
    // folder is used.
    EXPECT_EQ(dir.initialDir, folder.path());
    EXPECT_EQ(remembered.Count(), 0);
}

TEST_F(GuiTest, BrowseResultsGoIntoTheEdits)
{
    // The filter word "Empty" is what the parser puts in for kinds without a filter, so here it is
    // written out for a kind that has one.
    setArguments({"GUI FILENAME F Empty Source file:", "GUI DIRNAME D Folder:", "GUI COORDSYS CS System:"});
    ui.chooseFile("/data/chosen.dgn");
    ui.chooseFile("/data/out");
    SetCoordSysPickHook([](QWidget*, QString& name) {
        name = "UTM32";
        return true;
    });
    ask([this](TfrmInterface& form) {
        // A folder that does not exist is not where the dialog starts.
        items[1].EditControl->setText("/no/such/folder");
        for (auto& item : items)
            item.BrowseControl->click();
        EXPECT_EQ(items[0].EditControl->text(), "/data/chosen.dgn");
        EXPECT_EQ(items[1].EditControl->text(), "/data/out");
        EXPECT_EQ(items[2].EditControl->text(), "UTM32");
        return press(form.btnCancel, form);
    });
    ASSERT_EQ(ui.fileRequests.size(), 2u);
    EXPECT_EQ(ui.fileRequests[0].filter, "") << "\"Empty\" gives no filter";
    EXPECT_EQ(ui.fileRequests[1].initialDir, "");
}
