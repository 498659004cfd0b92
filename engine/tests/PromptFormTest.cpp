/*
 * Opens the prompt dialog, works it from a timer callback while it is modal, and compares the
 * answer with what was entered. Widgets are found by their object names, so renaming one in the
 * form breaks these tests. Each callback has to accept or reject the dialog, since runPromptForm
 * does not return before it closes.
 */
#include "PromptForm.h"

#include "vcl/testing/QtTestApp.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>

#include <functional>

using namespace vkxengine;

namespace {

// Runs the prompt and, once it shows, hands it to act.
PromptAnswer answerPrompt(const PromptRequest& request, std::function<void(QDialog&)> act)
{
    // Must be set before the prompt runs: the timer fires once an event loop turns, which here is
    // the dialog's own. If no modal dialog is up by then, act is not called.
    QTimer::singleShot(0, [act] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            act(*dialog);
    });
    return runPromptForm(request);
}

} // namespace

TEST(PromptFormTest, OffersTheFormatsPresetAndAnswersTheDirectivesLineByLine)
{
    PromptRequest request;
    request.formats = {"INTERLIS", "SICAD", "TESTFMT"};
    request.formatDefault = "sicad";
    request.datasetDefault = "/data/a b.sqd";
    request.settingsDefault = {"SICAD_STROKE_ARCS no", "SICAD_X 1"};
    // Filled inside the callback and checked afterwards, which shows that the callback ran at all.
    QStringList offered;
    const PromptAnswer answer = answerPrompt(request, [&](QDialog& dialog) {
        EXPECT_EQ(dialog.objectName(), "SourcePrompt");
        auto* format = dialog.findChild<QComboBox*>("Format");
        for (int i = 0; i < format->count(); ++i)
            offered.append(format->itemText(i));
        EXPECT_EQ(format->currentText(), "SICAD") << "the preset found without regard to case";
        EXPECT_EQ(dialog.findChild<QLineEdit*>("Dataset")->text(), "/data/a b.sqd");
        EXPECT_EQ(dialog.findChild<QPlainTextEdit*>("Directives")->toPlainText(), "SICAD_STROKE_ARCS no\nSICAD_X 1");
        // The middle line holds only blanks, so three lines of text have to give two settings.
        dialog.findChild<QPlainTextEdit*>("Directives")->setPlainText("SICAD_STROKE_ARCS yes\n   \nSICAD_X 1");
        dialog.accept();
    });
    EXPECT_EQ(offered, (QStringList{"INTERLIS", "SICAD", "TESTFMT"}));
    ASSERT_TRUE(answer.accepted);
    EXPECT_EQ(answer.format, "SICAD");
    EXPECT_EQ(answer.dataset, "/data/a b.sqd");
    EXPECT_EQ(answer.settings, (std::vector<std::string>{"SICAD_STROKE_ARCS yes", "SICAD_X 1"})) << "blank lines dropped";
}

TEST(PromptFormTest, AnUnknownPresetIsOfferedAndCancelAnswersNothing)
{
    PromptRequest request;
    // Turns the form into the destination prompt. The test above leaves the field at its default
    // and gets the source prompt.
    request.source = false;
    request.formats = {"TESTFMT"};
    request.formatDefault = "OTHER";
    const PromptAnswer answer = answerPrompt(request, [](QDialog& dialog) {
        EXPECT_EQ(dialog.objectName(), "DestinationPrompt");
        EXPECT_EQ(dialog.findChild<QComboBox*>("Format")->currentText(), "OTHER");
        dialog.reject();
    });
    EXPECT_FALSE(answer.accepted);
}
