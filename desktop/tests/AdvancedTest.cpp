// The function builder: the call text of each tab, the order of the calls, refused values that
// keep the dialog open, and values remembered only by OK.
#include "Advanced.h"
#include "FlEdit.h"

#include "vcl/testing/QtTestApp.h"
#include "vcl/testing/ScriptedUi.h"

#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QLineEdit>
#include <QPushButton>

using namespace vcl;

namespace {

using Fill = std::function<void(TfrmAdvanced&)>;

// What OK remembers lives in AdvancedUnit(), outside any form, so it would leak from one test into
// the next. The reset on both sides gives each test the default fields and leaves none of its
// values behind.
class AdvancedTest : public ::testing::Test {
protected:
    void SetUp() override { ResetAdvancedUnit(); }
    void TearDown() override { ResetAdvancedUnit(); }

    // Opens the builder, lets fill set its fields and presses OK (then Cancel when OK was refused).
    bool run(const Fill& fill, QString& functions, int* result = nullptr)
    {
        // The answer is queued first, because RunForm blocks while the dialog is open and the
        // handler is what operates it. A ModalResult still at mrNone after the OK click means the
        // values were refused, and without the Cancel click the dialog would stay open.
        ui_.answerModal([&](QDialog& d) {
            auto& form = static_cast<TfrmAdvanced&>(d);
            fill(form);
            form.btnOkay->click();
            if (form.ModalResult() == mrNone)
                form.Cancel->click();
            if (result)
                *result = form.ModalResult();
            return form.ModalResult();
        });
        TfrmAdvanced form;
        return form.RunForm(functions);
    }
    QString functionsOf(const Fill& fill)
    {
        // The marker shows whether RunForm wrote the text at all: the untouched dialog gives an
        // empty string, which a fresh QString would match even if nothing had been written.
        QString functions = "<unchanged>";
        EXPECT_TRUE(run(fill, functions));
        return functions;
    }

    test::ScriptedUi ui_;
};

} // namespace

TEST_F(AdvancedTest, EachTabGivesItsCall)
{
    // A tab left at its defaults gives no call, and each call ends in a blank, so several can
    // simply follow one another. The count attribute is trimmed: " LEN " comes out as LEN.
    const std::vector<std::pair<Fill, QString>> cases = {
        {[](TfrmAdvanced&) {}, ""},
        {[](TfrmAdvanced& f) { f.XScale->setText("2"); }, "@Scale(2,1,1) "},
        {[](TfrmAdvanced& f) {
             f.GeneralizationMethod->button(2)->click();
             f.Tolerance->setText("0.5");
             f.XOffset->setText("10");
         },
         "@Generalize(Douglas,0.5) @Offset(10,0,0) "},
        {[](TfrmAdvanced& f) { f.GeneralizationMethod->button(1)->click(); }, "@Generalize(Deveau,10,1,110) "},
        {[](TfrmAdvanced& f) {
             // The Helmert values are written as an Affine call: A 2 and B 3 give 2,-3,0 for the
             // first row and 3,2,0 for the second, so B appears once negated and A appears twice.
             f.HelmertA->setText("2");
             f.HelmertB->setText("3");
         },
         "@Affine(2,-3,0,3,2,0) "},
        {[](TfrmAdvanced& f) { f.CountAttribute->setText(" LEN "); },
         "@Count(\"Attribute \\\"LEN\\\" -- value \\\"&LEN\\\"\") "},
        {[](TfrmAdvanced& f) {
             f.AddVerticesAxis->button(1)->setChecked(true);
             f.Interval->setText("2.5");
         },
         "@AddVertices(x,2.5) "},
        {[](TfrmAdvanced& f) { f.RotationAngle->setText("-45"); }, "@Rotate2D(-45,0,0) "},
        {[](TfrmAdvanced& f) {
             // Three tabs are changed, scale before count, yet the expected text has Affine,
             // Count, Scale: the builder sets the order of the calls, not the order of the edits.
             f.AffineB->setText("0.5");
             f.ZScale->setText("3");
             f.CountAttribute->setText("N");
         },
         "@Affine(1,0.5,0,0,1,0) @Count(\"Attribute \\\"N\\\" -- value \\\"&N\\\"\") @Scale(1,1,3) "},
    };
    for (const auto& [fill, expected] : cases) {
        // OK has remembered the values of the case before; without this reset they would add their
        // calls to the next expected text.
        ResetAdvancedUnit();
        EXPECT_EQ(functionsOf(fill), expected);
    }
    EXPECT_TRUE(ui_.messages.empty()) << ui_.messageTexts().join('\n').toStdString();
}

TEST_F(AdvancedTest, RefusedValuesKeepTheDialogOpenAndStoreNothing)
{
    const std::vector<std::pair<Fill, QString>> cases = {
        {[](TfrmAdvanced& f) { f.AffineA->setText("0"); },
         "Affine \"A\" parameter and Affine \"E\" parameter must both be non-zero"},
        {[](TfrmAdvanced& f) {
             // B is given a value other than zero, so the refusal is about A alone and not about
             // an empty pair.
             f.HelmertA->setText("0");
             f.HelmertB->setText("1");
         },
         "Helmert \"A\" parameter must be non-zero"},
        {[](TfrmAdvanced& f) { f.XScale->setText("abc"); }, "An invalid value is specified for a Scale Parameter"},
        {[](TfrmAdvanced& f) { f.YOffset->setText(""); }, "An invalid value is specified for an Offset Parameter"},
        {[](TfrmAdvanced& f) { f.Interval->setText("x"); }, "An invalid value is specified the AddVertices Interval "},
        {[](TfrmAdvanced& f) {
             // The method is chosen first because the wedge count takes part in Deveau's call,
             // while under Douglas its field is disabled.
             f.GeneralizationMethod->button(1)->click();
             f.NumWedges->setText("?");
         },
         "An invalid value is specified for the Generalization Number of Wedges field"},
        {[](TfrmAdvanced& f) { f.CountAttribute->setText("a\"b"); }, "An invalid value is specified for Count Parameter"},
        {[](TfrmAdvanced& f) { f.CountAttribute->setText("a\\b"); }, "An invalid value is specified for Count Parameter"},
    };
    for (const auto& [fill, message] : cases) {
        ui_.messages.clear();
        int result = mrNone;
        QString functions = "<unchanged>";
        // The scale tab passes before the failing one, yet nothing is stored.
        EXPECT_FALSE(run(
            [&](TfrmAdvanced& f) {
                // 7 is a valid scale that would end up in Scale[0] if a refused OK stored the tabs
                // that had passed. fill runs afterwards, so the case that types "abc" into the
                // same field still gets its bad value.
                if (f.XScale->text() == "1")
                    f.XScale->setText("7");
                fill(f);
            },
            functions, &result));
        // mrCancel shows that OK was refused, since run presses Cancel only when OK left the
        // result at mrNone.
        EXPECT_EQ(result, mrCancel);
        EXPECT_EQ(ui_.messageTexts(), QStringList{message});
        EXPECT_EQ(functions, "<unchanged>");
        EXPECT_EQ(AdvancedUnit().Scale[0], 1) << message.toStdString();
    }
}

TEST_F(AdvancedTest, OkRemembersTheValuesForTheNextOpening)
{
    // The first opening ends with OK and fills the unit; the second form is a new object, so
    // whatever it shows can only have come from there.
    functionsOf([](TfrmAdvanced& f) {
        f.GeneralizationMethod->button(2)->click();
        f.Tolerance->setText("0.25");
        f.HelmertB->setText("4");
    });
    ui_.answerModal([](QDialog& d) {
        auto& form = static_cast<TfrmAdvanced&>(d);
        EXPECT_EQ(form.GeneralizationMethod->checkedId(), 2);
        EXPECT_EQ(form.Tolerance->text(), "0.25");
        EXPECT_TRUE(form.Tolerance->isEnabled());
        EXPECT_FALSE(form.NumWedges->isEnabled()) << "Douglas uses only the tolerance";
        // Only B was set, to 4. D shows the same 4, and E shows 1 because A kept its default.
        EXPECT_EQ(form.HelmertD->text(), "4") << "D follows B";
        EXPECT_EQ(form.HelmertE->text(), "1") << "E follows A";
        // A valid change followed by Cancel: Scale[0] must stay 1, while the 4 stored by the
        // earlier OK must survive.
        form.XScale->setText("9");
        form.Cancel->click();
        return form.ModalResult();
    });
    QString functions = "<unchanged>";
    TfrmAdvanced form;
    EXPECT_FALSE(form.RunForm(functions));
    EXPECT_EQ(functions, "<unchanged>");
    EXPECT_EQ(AdvancedUnit().Scale[0], 1) << "Cancel stores nothing";
    EXPECT_EQ(AdvancedUnit().HelmertB, 4);
}
