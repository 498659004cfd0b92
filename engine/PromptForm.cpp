/*
 * Builds a modal Qt dialog on the stack, fills it from a prompt request, runs it, and copies the
 * fields into the answer once the user confirms. The source flag of the request switches window
 * name, title and file chooser between reading and writing; the rest of the form is shared. Qt
 * widgets need a running QApplication and the GUI thread, so both functions here do too.
 */
#include "PromptForm.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>

namespace vkxengine {

namespace {

QString qt(const std::string& text)
{
    return QString::fromStdString(text);
}

} // namespace

PromptAnswer runPromptForm(const PromptRequest& request)
{
    QDialog dialog;
    dialog.setObjectName(request.source ? "SourcePrompt" : "DestinationPrompt");
    dialog.setWindowTitle(request.source ? "Specify Input Data Source" : "Specify Output Data Destination");
    auto* format = new QComboBox(&dialog);
    format->setObjectName("Format");
    for (const std::string& name : request.formats)
        format->addItem(qt(name));
    // The default is matched as a whole string but without regard to case. One that the list lacks
    // is put in at the top and selected, so the form shows it rather than another format; without
    // a default the combo box keeps its own first choice.
    if (!request.formatDefault.empty()) {
        int index = format->findText(qt(request.formatDefault), Qt::MatchFixedString);
        if (index < 0) {
            format->insertItem(0, qt(request.formatDefault));
            index = 0;
        }
        format->setCurrentIndex(index);
    }
    auto* dataset = new QLineEdit(qt(request.datasetDefault), &dialog);
    dataset->setObjectName("Dataset");
    auto* browse = new QPushButton("Browse...", &dialog);
    // Captures this function's locals by reference. Clicks arrive only while exec runs below, when
    // they are all still alive. An empty result means the chooser was cancelled, and the typed
    // dataset then stays.
    QObject::connect(browse, &QPushButton::clicked, &dialog, [&] {
        const QString chosen = request.source
                                   ? QFileDialog::getOpenFileName(&dialog, "Select Source Dataset", dataset->text())
                                   : QFileDialog::getSaveFileName(&dialog, "Select Destination Dataset", dataset->text());
        if (!chosen.isEmpty())
            dataset->setText(chosen);
    });
    // Made without a parent: addRow below hands it to the form layout, which owns it from then on.
    auto* datasetRow = new QHBoxLayout;
    datasetRow->addWidget(dataset, 1);
    datasetRow->addWidget(browse);
    auto* directives = new QPlainTextEdit(&dialog);
    directives->setObjectName("Directives");
    directives->setPlaceholderText("One directive a line, e.g. KEYWORD_SETTING value");
    QStringList presets;
    for (const std::string& setting : request.settingsDefault)
        presets.append(qt(setting));
    directives->setPlainText(presets.join('\n'));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* layout = new QFormLayout(&dialog);
    layout->addRow("Format:", format);
    layout->addRow("Dataset:", datasetRow);
    layout->addRow("Directives:", directives);
    layout->addRow(buttons);

    PromptAnswer answer;
    // Cancelling or closing the window returns the answer as constructed, with no field copied
    // from the form.
    if (dialog.exec() != QDialog::Accepted)
        return answer;
    answer.accepted = true;
    answer.format = format->currentText().toStdString();
    answer.dataset = dataset->text().toStdString();
    // Blank lines are dropped, but a kept line is passed on untrimmed: "A 1", an empty line and "
    // B 2" give the two settings "A 1" and "  B 2".
    for (const QString& line : directives->toPlainText().split('\n'))
        if (!line.trimmed().isEmpty())
            answer.settings.push_back(line.toStdString());
    return answer;
}

void showEngineAbout(const std::string& title)
{
    QMessageBox::about(nullptr, qt(title),
                       "The stand-in translation engine: reads and writes datasets through its plug-ins.");
}

} // namespace vkxengine
