/*
 * Moves the entries of a string array into a sorted list widget, lets the user change the list,
 * and writes it back when the dialog ends. The constructor empties the array, the handlers touch
 * the list alone, and Run() appends the list's entries to the array again. A dialog that is
 * constructed must therefore also be run, or the array stays empty.
 */
#include "DirectivesDialog.h"

#include "AddStringDialog.h"
#include "ListOrder.h"
#include "vkxinterfaces.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

using namespace mfc;

// Null directives are accepted: the list starts empty and Store() does nothing. With x at 0 or
// below, y is ignored as well.
CDirectivesDialog::CDirectivesDialog(IVKXStringArray* directives, int x, int y, QWidget* owner)
    : CDialog(owner), edit_(new QPushButton("Edit...", this)), remove_(new QPushButton("Remove", this)),
      list_(new QListWidget(this)), directives_(directives)
{
    setObjectName("DirectivesDialog");
    setWindowTitle("Directives");
    list_->setObjectName("Directives");
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto* close = new QPushButton("Close", this);
    close->setObjectName("Close");
    close->setDefault(true);
    auto* add = new QPushButton("Add...", this);
    add->setObjectName("Add");
    edit_->setObjectName("Edit");
    remove_->setObjectName("Remove");
    // Nothing is selected yet, and itemSelectionChanged comes only with a change, so both start
    // disabled here.
    edit_->setEnabled(false);
    remove_->setEnabled(false);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* button : {close, add, edit_, remove_})
        buttons->addWidget(button);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(list_, 1);
    layout->addLayout(buttons);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    connect(add, &QPushButton::clicked, this, [this] { OnAdd(); });
    connect(edit_, &QPushButton::clicked, this, [this] { OnEdit(); });
    connect(remove_, &QPushButton::clicked, this, [this] { OnRemove(); });
    connect(list_, &QListWidget::itemSelectionChanged, this, [this] { OnSelectionChange(); });
    if (x > 0)
        move(x, y);
    if (directives_) {
        for (int i = 0; i < directives_->entries(); ++i)
            AddSorted(*list_, QString::fromUtf8(directives_->elementAt(i)));
        // The list holds its own QString copies by now. Without the clear, Store() would append
        // each entry a second time.
        directives_->clear();
    }
}

int CDirectivesDialog::Run()
{
    const int result = DoModal();
    Store();
    return result;
}

void CDirectivesDialog::Store()
{
    if (!directives_)
        return;
    for (const QString& entry : Entries(*list_))
        directives_->append(entry.toUtf8().constData());
}

// Remove works on several entries, Edit on exactly one.
void CDirectivesDialog::OnSelectionChange()
{
    const qsizetype selected = list_->selectedItems().size();
    remove_->setEnabled(selected > 0);
    edit_->setEnabled(selected == 1);
}

void CDirectivesDialog::OnAdd()
{
    CAddStringDialog dialog("Add New Directive", QString(), this);
    if (dialog.DoModal() == IDCANCEL)
        return;
    if (!dialog.Result().trimmed().isEmpty())
        AddSorted(*list_, dialog.Result());
}

void CDirectivesDialog::OnEdit()
{
    const QList<QListWidgetItem*> selected = list_->selectedItems();
    if (selected.isEmpty())
        return;
    QListWidgetItem* item = selected.front();
    CAddStringDialog dialog("Edit Directive", item->text(), this);
    if (dialog.DoModal() == IDCANCEL)
        return;
    // The entry is taken out and its new text inserted afresh, since it may sort elsewhere.
    // takeItem hands over ownership, hence the delete. A text changed to blanks is not inserted
    // again, so such an edit removes the entry.
    delete list_->takeItem(list_->row(item));
    if (!dialog.Result().trimmed().isEmpty())
        AddSorted(*list_, dialog.Result());
    list_->clearSelection();
    edit_->setEnabled(false);
    remove_->setEnabled(false);
}

void CDirectivesDialog::OnRemove()
{
    // selectedItems() returns a list of its own, so taking items out does not disturb the loop;
    // the row is looked up for each item because earlier removals shift it.
    for (QListWidgetItem* item : list_->selectedItems())
        delete list_->takeItem(list_->row(item));
    edit_->setEnabled(false);
    remove_->setEnabled(false);
}
