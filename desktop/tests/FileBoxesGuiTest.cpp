// The file-format settings boxes as a user meets them: each opens under its caption, takes input
// through its controls, and its checks refuse a bad value with their message.
#include "FlEdit.h"
#include "SetFileIn.h"
#include "SetFileOut.h"
#include "SetGenIn.h"
#include "FileBoxesFixture.h"

#include "vcl/testing/QtTestApp.h"
#include "vcl/testing/ScriptedUi.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

using namespace vcl;

namespace {

// Adds box creation and a scripted dialog run to the base fixture, whose resets put the unit
// variables back to their defaults around each test.
class FileBoxesGuiTest : public FileBoxesFixture {
protected:
    // Null when there is no such box or it is not a table-driven one.
    TTableSettingsBox* box(TBoxSide side, const char* shortName)
    {
        return dynamic_cast<TTableSettingsBox*>(CreateSettingsBox(side, shortName, &owner_));
    }
    // Opens the box; handle works its controls and returns true to press OK, false for Cancel.
    void open(TTableSettingsBox& b, std::function<bool()> handle)
    {
        // Only registers the handler; it runs once EditSettings below shows the dialog. The
        // caller's work comes first, then the button click, so a refused OK leaves the result at
        // mrNone.
        ui_.answerModal([&b, handle](QDialog&) {
            (handle() ? b.OKButton : b.CancelButton)->click();
            return b.ModalResult();
        });
        b.EditSettings();
    }

    QWidget owner_;
};

// Looks a control up by name and expected class. A missing name and a wrong class both give null,
// which is reported with the name but does not stop the test, so callers that use the result at
// once need both to match the form.
template <class T> T* control(TTableSettingsBox& box, const char* name)
{
    auto* found = dynamic_cast<T*>(box.Control(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// Number fields can be fetched this way as well, because TFloatEdit is a QLineEdit; leaveWith
// needs the more exact type.
QLineEdit* edit(TTableSettingsBox& box, const char* name)
{
    return control<QLineEdit>(box, name);
}

// The user leaves a number field holding text.
void leaveWith(TFloatEdit& field, const QString& text)
{
    // Focus events are sent straight to the field, so the test does not depend on the window
    // really having the keyboard focus. sendEvent returns after the field has handled the event,
    // so a refusal message or a restored value can be checked right after the call.
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(&field, &in);
    field.setText(text);
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(&field, &out);
}

} // namespace

// Each box is closed with Cancel, so its checks on OK play no part and defaults that would be
// refused, such as MGE's empty datasource, do no harm.
TEST_F(FileBoxesGuiTest, EveryBoxOpensUnderItsCaption)
{
    const struct {
        TBoxSide side;
        const char* shortName;
        const char* caption;
    } boxes[] = {
        {TBoxSide::Source, "DWG", "AutoCAD Input Settings"},
        {TBoxSide::Source, "IGDS", "Design File Input Settings"},
        {TBoxSide::Source, "NTX", "NTX Input Settings"},
        {TBoxSide::Source, "MGE", "MGE Input Settings"},
        {TBoxSide::Source, "SICAD", "SICAD Input Settings"},
        {TBoxSide::Source, "INTERLIS", "INTERLIS Input Settings"},
        {TBoxSide::Source, "DSFL", "DSFL Input Settings"},
        {TBoxSide::Source, "GRD", "PenMetrics GRD Input Settings"},
        {TBoxSide::Source, "FF", "RiziVe FF Input Settings"},
        {TBoxSide::Dest, "FF", "RiziVe FF Output Settings"},
        {TBoxSide::Dest, "DWG", "AutoCAD Output Settings"},
        {TBoxSide::Dest, "IGDS", "Design File Output Settings"},
        {TBoxSide::Dest, "NTX", "NTX Output Settings"},
        {TBoxSide::Dest, "E00", "E00 Output Settings"},
        {TBoxSide::Dest, "SHAPE", "Shape File Output Settings"},
        {TBoxSide::Dest, "GIF", "GIF Output Settings"},
        {TBoxSide::Dest, "VRML", "VRML Output Settings"},
        {TBoxSide::Generate, "NTX", "NTX Generation Settings"},
        {TBoxSide::Generate, "DWG", "AutoCAD Generation Settings"},
        {TBoxSide::Generate, "IGDS", "Design File Settings"},
        {TBoxSide::Generate, "GRD", "PenMetrics GRD Generation Settings"},
        {TBoxSide::Generate, "MGE", "MGE Generation Settings"},
        {TBoxSide::Generate, "INTERLIS", "INTERLIS Generation Settings"},
        {TBoxSide::Generate, "SICAD", "SICAD Generation Settings"},
    };
    for (const auto& b : boxes) {
        SCOPED_TRACE(b.caption);
        TTableSettingsBox* made = box(b.side, b.shortName);
        ASSERT_NE(made, nullptr);
        QString shown;
        // The title is read while the dialog is open and compared after it has closed.
        open(*made, [&] {
            shown = made->windowTitle();
            return false;
        });
        EXPECT_EQ(shown, b.caption);
        EXPECT_TRUE(made->OKButton->isDefault());
    }
}

// The digit at the end of a radio button's name is the value it stores: EntityGroupBy4 stores 4
// and MaskSetting0 stores 0.
TEST_F(FileBoxesGuiTest, ReaderChoicesAreTakenFromTheControls)
{
    TTableSettingsBox* ntx = box(TBoxSide::Source, "NTX");
    open(*ntx, [&] {
        EXPECT_TRUE(ntx->findChild<QRadioButton*>("EntityGroupBy1")->isChecked()) << "Geometry by default";
        ntx->findChild<QRadioButton*>("EntityGroupBy4")->click();
        ntx->findChild<QRadioButton*>("MaskSetting0")->click();
        return true;
    });
    EXPECT_EQ(SetNtxIn().EntityGroupBy, 4);
    EXPECT_EQ(SetNtxIn().MaskSetting, 0);

    TTableSettingsBox* dsfl = box(TBoxSide::Source, "DSFL");
    open(*dsfl, [&] {
        EXPECT_EQ(edit(*dsfl, "PointsPer")->text(), "3");
        // Two characters limit the entry to 99 at most.
        EXPECT_EQ(edit(*dsfl, "PointsPer")->maxLength(), 2);
        edit(*dsfl, "PointsPer")->setText("8");
        return true;
    });
    EXPECT_EQ(double(SetDSFLIn().PointsPer), 8);
}

TEST_F(FileBoxesGuiTest, DeviationIsEnabledWhileArcsAreStroked)
{
    TTableSettingsBox* sicad = box(TBoxSide::Source, "SICAD");
    EXPECT_FALSE(sicad->Control("Deviation")->isEnabled()) << "the form starts with it disabled";
    // Set after the box was created, so the enabled field below shows that opening the dialog
    // loads the unit variables again and adjusts the dependent controls.
    SetSicadIn().ExpandArcs = true;
    open(*sicad, [&] {
        EXPECT_TRUE(sicad->Control("Deviation")->isEnabled());
        // One click turns the loaded check mark off, and the field must follow at once, without
        // waiting for OK.
        control<QCheckBox>(*sicad, "ExpandArcs")->click();
        EXPECT_FALSE(sicad->Control("Deviation")->isEnabled());
        return false;
    });
}

// OK is pressed twice: by hand with the datasource empty, then through open after the fields are
// filled. A single message at the end shows that the second press passed.
TEST_F(FileBoxesGuiTest, MgeRefusesAnEmptyDatasource)
{
    TTableSettingsBox* mge = box(TBoxSide::Source, "MGE");
    open(*mge, [&] {
        EXPECT_EQ(edit(*mge, "Password")->echoMode(), QLineEdit::Password);
        mge->OKButton->click();
        EXPECT_EQ(mge->ModalResult(), mrNone) << "the box stays open";
        edit(*mge, "Datasource")->setText("gis");
        edit(*mge, "Password")->setText("secret");
        return true;
    });
    EXPECT_EQ(ui_.messageTexts(), QStringList({"A datasource must be specified"}));
    EXPECT_EQ(ui_.messages[0].type, TMsgDlgType::mtWarning);
    EXPECT_EQ(SetMGEIn().Datasource, "gis");
    EXPECT_EQ(SetMGEIn().Password, "secret");
}

// Both sides keep their file in the same SetFF() variable but in separate fields. The source side
// names a file to be created, so it asks with a save dialog that warns before overwriting; the
// destination side reads one, so the file must exist.
TEST_F(FileBoxesGuiTest, FFBrowsesToCreateOnTheSourceSideAndToReadOnTheDestination)
{
    TTableSettingsBox* in = box(TBoxSide::Source, "FF");
    TTableSettingsBox* out = box(TBoxSide::Dest, "FF");
    // The answer has to be scripted before the browse button is clicked inside the handler.
    ui_.chooseFile("/data/new.par");
    open(*in, [&] {
        in->findChild<QToolButton*>("TemplateBrowse")->click();
        return true;
    });
    ui_.chooseFile("/data/old.par");
    open(*out, [&] {
        // The source side has already stored /data/new.par by now, so an empty field shows that it
        // did not leak across.
        EXPECT_EQ(edit(*out, "TemplateFile")->text(), "") << "each side has its own file";
        out->findChild<QToolButton*>("TemplateBrowse")->click();
        return true;
    });
    // Guards the indexed reads below, which need one request from each side.
    ASSERT_EQ(ui_.fileRequests.size(), 2u);
    EXPECT_EQ(ui_.fileRequests[0].kind, FileDialogRequest::Kind::Save);
    EXPECT_EQ(ui_.fileRequests[0].title, "Select FF Parameter File to create");
    EXPECT_TRUE(ui_.fileRequests[0].options & ofOverwritePrompt);
    EXPECT_EQ(ui_.fileRequests[0].filter, "Parameter Files(*.par)|*.par|All Files(*.*)|*.*");
    EXPECT_EQ(ui_.fileRequests[1].kind, FileDialogRequest::Kind::Open);
    EXPECT_EQ(ui_.fileRequests[1].title, "Select FF Parameter File to read");
    EXPECT_TRUE(ui_.fileRequests[1].options & ofFileMustExist);
    EXPECT_EQ(SetFF().SourceTemplateFile, "/data/new.par");
    EXPECT_EQ(SetFF().DestTemplateFile, "/data/old.par");
}

// The existence check applies only to a name that was given: after the field is cleared, the
// second OK goes through without another message.
TEST_F(FileBoxesGuiTest, AutocadOutRefusesATemplateThatDoesNotExist)
{
    TTableSettingsBox* acad = box(TBoxSide::Dest, "DWG");
    open(*acad, [&] {
        edit(*acad, "TemplateFile")->setText("/no/such/t.dwg");
        acad->OKButton->click();
        EXPECT_EQ(acad->ModalResult(), mrNone);
        edit(*acad, "TemplateFile")->clear();
        acad->findChild<QRadioButton*>("ReleaseNum4")->click();
        return true;
    });
    EXPECT_EQ(ui_.messageTexts(), QStringList({"Template File \"/no/such/t.dwg\" does not exist"}));
    EXPECT_EQ(SetAutocadOut().ReleaseNum, 4);
}

// A refused OK reports all failing checks and does not stop at the first. The first press gives
// three messages, the second two, and the last none, which makes the five expected below in
// exactly that order.
TEST_F(FileBoxesGuiTest, DesignOutShowsEveryFailingCheckInTurn)
{
    TTableSettingsBox* dgn = box(TBoxSide::Dest, "IGDS");
    open(*dgn, [&] {
        EXPECT_EQ(edit(*dgn, "SeedFile")->text(), TDgnOutSettings::DefaultSeedFile());
        EXPECT_TRUE(dgn->Control("OriginX")->isHidden());
        // The unit names are shown, and checked for being empty, once this override is on, so it
        // has to be clicked before the name is cleared.
        control<QCheckBox>(*dgn, "OverrideUnits")->click();
        EXPECT_FALSE(dgn->Control("SubunitName")->isHidden());
        EXPECT_TRUE(dgn->Control("SubunitName")->isEnabled());
        edit(*dgn, "SubunitName")->clear();
        edit(*dgn, "CellLibrary")->setText("/no/c.cel");
        edit(*dgn, "SeedFile")->clear();
        dgn->OKButton->click();
        EXPECT_EQ(dgn->ModalResult(), mrNone);
        // Swaps the faults: the seed file is now named but absent, the cell library is empty,
        // which is allowed, and the master unit name takes the place of the sub unit name.
        edit(*dgn, "SeedFile")->setText("/no/s.dgn");
        edit(*dgn, "CellLibrary")->clear();
        edit(*dgn, "SubunitName")->setText("ft");
        edit(*dgn, "MasterUnitName")->clear();
        dgn->OKButton->click();
        EXPECT_EQ(dgn->ModalResult(), mrNone);
        edit(*dgn, "SeedFile")->setText(TDgnOutSettings::DefaultSeedFile());
        edit(*dgn, "MasterUnitName")->setText("mi");
        // The origin field is hidden until this override is on.
        control<QCheckBox>(*dgn, "OverrideGlobalOrigin")->click();
        leaveWith(*control<TFloatEdit>(*dgn, "OriginX"), "-12.5");
        // Computing the seed switches both overrides off and hides the origin. Switching it off
        // again makes them available but does not bring their check marks back.
        control<QCheckBox>(*dgn, "ComputeSeed")->click();
        EXPECT_FALSE(control<QCheckBox>(*dgn, "OverrideUnits")->isChecked()) << "computing the seed clears both";
        EXPECT_FALSE(control<QCheckBox>(*dgn, "OverrideUnits")->isEnabled());
        EXPECT_TRUE(dgn->Control("OriginX")->isHidden());
        control<QCheckBox>(*dgn, "ComputeSeed")->click();
        // A click toggles, so the override ends up on only because computing the seed had cleared
        // it. Had it still been on, this click would turn it off and the check after the dialog
        // would fail.
        control<QCheckBox>(*dgn, "OverrideGlobalOrigin")->click();
        return true;
    });
    EXPECT_EQ(ui_.messageTexts(), QStringList({"Cell Library File \"/no/c.cel\" does not exist",
                                               "A Seed File must be specified", "A Sub Unit Name must be specified",
                                               "Seed File \"/no/s.dgn\" does not exist",
                                               "A Master Unit Name must be specified"}));
    const auto& u = SetDgnOut();
    EXPECT_TRUE(u.OverrideGlobalOrigin);
    // Stays off because it was not clicked again, yet the unit names typed earlier are stored all
    // the same.
    EXPECT_FALSE(u.OverrideUnits);
    // The number typed before the field was hidden survives the hiding.
    EXPECT_EQ(double(u.OriginX), -12.5);
    EXPECT_EQ(u.SubunitName, "ft");
    EXPECT_EQ(u.MasterUnitName, "mi");
}

// While the override is off the fields show 1 whatever is stored; here 0.5 is stored and appears
// only after the click. That click writes Over to the unit variable directly, so Cancel does not
// take it back.
TEST_F(FileBoxesGuiTest, NtxOverrideIsStoredAtOnceAndShowsOneWhileOff)
{
    SetNtxOut().XYRes = 0.5L;
    TTableSettingsBox* ntx = box(TBoxSide::Dest, "NTX");
    open(*ntx, [&] {
        EXPECT_EQ(edit(*ntx, "XYRes")->text(), "1");
        EXPECT_FALSE(ntx->Control("XYRes")->isEnabled());
        control<QCheckBox>(*ntx, "Over")->click();
        EXPECT_EQ(edit(*ntx, "XYRes")->text(), "0.5") << "the stored value";
        EXPECT_TRUE(ntx->Control("Scale")->isEnabled());
        // Text that is no number is refused on leaving the field, which then shows its last good
        // value again.
        leaveWith(*control<TFloatEdit>(*ntx, "XYRes"), "abc");
        EXPECT_EQ(edit(*ntx, "XYRes")->text(), "0.5");
        return false;
    });
    // The message comes from leaving the field, since this run ends with Cancel and OK is not
    // pressed.
    EXPECT_EQ(ui_.messageTexts(), QStringList({"A floating point number is required for the X Resolution"}));
    EXPECT_TRUE(SetNtxOut().Over) << "kept although the box was cancelled";

    // The override is still on from the cancelled run, so this click turns it off and the fields
    // go back to showing 1. OK then stores that 1 over the 0.5.
    open(*ntx, [&] {
        control<QCheckBox>(*ntx, "Over")->click();
        return true;
    });
    EXPECT_FALSE(SetNtxOut().Over);
    EXPECT_EQ(double(SetNtxOut().XYRes), 1) << "an OK with the override off stores what the fields show";
    EXPECT_EQ(double(SetNtxOut().Scale), 1);
}

// The range is checked when a field is left, before OK. Width 5000 lies above 2048 and falls back
// to 512, while height 800 is accepted, so OK finds only good values and raises no further
// message.
TEST_F(FileBoxesGuiTest, GifSizeIsRefusedOutsideItsRangeAndAnEmptyViewerShowsNoViewer)
{
    TTableSettingsBox* gif = box(TBoxSide::Dest, "GIF");
    ui_.chooseFile("/usr/bin/viewer");
    open(*gif, [&] {
        // "No Viewer" is real text in the field standing for an empty setting, so it has to be
        // turned back into an empty string when stored.
        EXPECT_EQ(edit(*gif, "Viewer")->text(), "No Viewer");
        leaveWith(*control<TFloatEdit>(*gif, "Width"), "5000");
        leaveWith(*control<TFloatEdit>(*gif, "Height"), "800");
        gif->findChild<QToolButton*>("ViewerBrowse")->click();
        return true;
    });
    EXPECT_EQ(ui_.messageTexts(), QStringList({"Width must be between 16 and 2048"}));
    EXPECT_EQ(ui_.fileRequests.at(0).title, "Select GIF Viewer Program");
    EXPECT_EQ(double(SetGifOut().Width), 512);
    EXPECT_EQ(double(SetGifOut().Height), 800);
    EXPECT_EQ(SetGifOut().Viewer, "/usr/bin/viewer");

    open(*gif, [&] {
        edit(*gif, "Viewer")->clear();
        // Clearing a line edit from code does not emit editingFinished, so the signal is sent by
        // hand to make the box react as if the user had left the field.
        emit edit(*gif, "Viewer")->editingFinished();
        EXPECT_EQ(edit(*gif, "Viewer")->text(), "No Viewer");
        return true;
    });
    EXPECT_EQ(SetGifOut().Viewer, "") << "\"No Viewer\" stores no viewer";
}

// These buttons are named by meaning rather than by a digit: "None" is checked at the defaults,
// and choosing "Tip" stores 1.
TEST_F(FileBoxesGuiTest, VrmlDisplayIsOneOfThreeRadioButtons)
{
    TTableSettingsBox* vrml = box(TBoxSide::Dest, "VRML");
    open(*vrml, [&] {
        EXPECT_TRUE(vrml->findChild<QRadioButton*>("None")->isChecked());
        vrml->findChild<QRadioButton*>("Tip")->click();
        return true;
    });
    EXPECT_EQ(SetVRMLOut().AttributeDisplay, 1);
}
