/*
 * Asks whether to reload a dataset and lets its directives be edited first. The directives dialog
 * is given the caller's own array, not a copy, so a caller that wants Cancel to undo the edits has
 * to restore them itself, as CVKXDocument::Reload does.
 */
#include "ReloadDialog.h"

#include "DirectivesDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CReloadDialog::CReloadDialog(IVKXStringArray* directives, QWidget* parent) : CDialog(parent), directives_(directives)
{
    setObjectName("ReloadDialog");
    setWindowTitle(kText);
    // The text stands in the dialog too: a window without a title bar would show buttons alone.
    auto* text = new QLabel(kText, this);
    text->setObjectName("ReloadText");
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // With ActionRole the button neither accepts nor rejects, so the Reload dialog stays open
    // after the directives were edited.
    auto* directivesButton = buttons->addButton("Directives...", QDialogButtonBox::ActionRole);
    directivesButton->setObjectName("Directives");
    connect(directivesButton, &QPushButton::clicked, this, [this] { OnDirectives(); });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addWidget(buttons);
}

void CReloadDialog::OnDirectives()
{
    CDirectivesDialog dialog(directives_, -1, -1);
    dialog.Run();
}
