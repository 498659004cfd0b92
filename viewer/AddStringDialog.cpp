/*
 * Builds a prompt for one line of text with OK and Cancel; the edit stays readable after the
 * dialog closes, so the caller decides by DoModal's result whether to use it.
 */
#include "AddStringDialog.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QVBoxLayout>

CAddStringDialog::CAddStringDialog(const QString& title, const QString& text, QWidget* owner)
    : CDialog(owner), edit_(new QLineEdit(text, this))
{
    setObjectName("AddStringDialog");
    setWindowTitle(title);
    edit_->setObjectName("Edit");
    edit_->setMinimumWidth(300);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(edit_);
    layout->addWidget(buttons);
    edit_->setFocus();
}

// Gives the text untrimmed, and after Cancel too.
QString CAddStringDialog::Result() const
{
    return edit_->text();
}
