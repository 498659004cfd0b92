/*
 * The dialog splits a set of items between a visible and a hidden list and lets the user move them
 * across. RunForm fills both lists from a string of hidden keys, shows the dialog and, on OK,
 * builds a new string from the texts in the hidden list. The lists hold only display texts, so
 * keys are found again by looking each text up in Items. Both selection handlers end in one method
 * that sets the state of the two move buttons.
 */
#include "hider.h"

#include "vcl/Dialogs.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

using namespace vcl;

// The bars make the match cover a whole key: "Size" is not found in "|FileSize|". Keys must not be
// empty, since the two bars between neighbouring keys would match one.
bool IsHiddenKey(const QString& Hidden, const QString& Key)
{
    return Hidden.contains("|" + Key + "|");
}

QString HiddenListOf(const QStringList& HiddenItems, const TStringList& Keys, const TStringList& Items)
{
    QString hidden;
    for (const QString& item : HiddenItems) {
        // The text's position in Items selects the key: with keys A, B, C and items Name, Size,
        // Date, the hidden texts Date and Name give "|C||A|". Item texts must be distinct, as the
        // first match is taken, and a text without a key is skipped.
        const int i = int(Items.Items().indexOf(item));
        if (i >= 0 && i < Keys.Count())
            hidden += "|" + Keys[i] + "|";
    }
    return hidden;
}

namespace {

QStringList textsOf(const QListWidget* list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts.append(list->item(i)->text());
    return texts;
}

// Every selected item of From goes to To; the moved texts leave From.
void moveSelected(QListWidget* from, QListWidget* to)
{
    // The texts are copied first because the items they come from are deleted below. takeItem
    // hands ownership to the caller, hence the delete.
    QStringList moved;
    for (const QListWidgetItem* item : from->selectedItems())
        moved.append(item->text());
    to->addItems(moved);
    for (const QString& text : moved)
        for (QListWidgetItem* item : from->findItems(text, Qt::MatchExactly))
            delete from->takeItem(from->row(item));
}

QListWidget* newList(QWidget* parent, const char* name)
{
    auto* list = new QListWidget(parent);
    list->setObjectName(name);
    // Sorting means a row number says nothing about the position in Keys, so items are traced back
    // by text.
    list->setSortingEnabled(true);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    return list;
}

} // namespace

TfrmHider::TfrmHider(QWidget* owner) : TForm(owner)
{
    setObjectName("frmHider");
    createControls();
}

void TfrmHider::createControls()
{
    VisibleItems = newList(this, "VisibleItems");
    HiddenItems = newList(this, "HiddenItems");
    auto button = [this](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        // In a dialog an auto-default button can be pressed by Enter; this keeps Enter in a list
        // from doing so.
        b->setAutoDefault(false);
        return b;
    };
    MakeHidden = button("MakeHidden", "--->");
    MakeVisible = button("MakeVisible", "<---");
    OKButton = button("OKButton", "OK");
    Cancel = button("Cancel", "Cancel");
    MakeHidden->setEnabled(false);
    MakeVisible->setEnabled(false);

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel("Visible:", this), 0, 0);
    grid->addWidget(new QLabel("Hidden:", this), 0, 2);
    grid->addWidget(VisibleItems, 1, 0);
    auto* moves = new QVBoxLayout;
    moves->addStretch();
    moves->addWidget(MakeHidden);
    moves->addWidget(MakeVisible);
    moves->addStretch();
    grid->addLayout(moves, 1, 1);
    grid->addWidget(HiddenItems, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKButton);
    buttons->addWidget(Cancel);
    grid->addLayout(buttons, 2, 0, 1, 3);

    connect(MakeHidden, &QPushButton::clicked, this, [this] { MakeHiddenClick(); });
    connect(MakeVisible, &QPushButton::clicked, this, [this] { MakeVisibleClick(); });
    connect(VisibleItems, &QListWidget::itemSelectionChanged, this, [this] { VisibleItemsClick(); });
    connect(HiddenItems, &QListWidget::itemSelectionChanged, this, [this] { HiddenItemsClick(); });
    // The press that begins a double click normally selects the item, so the button's handler can
    // move it.
    connect(VisibleItems, &QListWidget::itemDoubleClicked, this, [this] { MakeHiddenClick(); });
    connect(HiddenItems, &QListWidget::itemDoubleClicked, this, [this] { MakeVisibleClick(); });
    connect(OKButton, &QPushButton::clicked, this, [this] { OKButtonClick(); });
    connect(Cancel, &QPushButton::clicked, this, [this] { CancelClick(); });
}

bool TfrmHider::RunForm(QString& Hidden, const QString& Caption, const TStringList& Keys, const TStringList& Items)
{
    setWindowTitle(Caption);
    // Clearing first lets the same form be run again with other items.
    VisibleItems->clear();
    HiddenItems->clear();
    // The shorter of the two lists sets the limit, so surplus keys or items are not shown.
    for (int i = 0; i < Keys.Count() && i < Items.Count(); ++i)
        (IsHiddenKey(Hidden, Keys[i]) ? HiddenItems : VisibleItems)->addItem(Items[i]);
    VisibleItemsClick();
    // Unless the dialog ends with mrOk, the caller's Hidden stays as it was.
    if (ShowModal() != mrOk)
        return false;
    // The string is built anew, so a key in the old Hidden that Keys does not contain is dropped.
    Hidden = HiddenListOf(textsOf(HiddenItems), Keys, Items);
    return true;
}

void TfrmHider::MakeHiddenClick()
{
    moveSelected(VisibleItems, HiddenItems);
    VisibleItemsClick();
}

void TfrmHider::MakeVisibleClick()
{
    moveSelected(HiddenItems, VisibleItems);
    VisibleItemsClick();
}

// Both buttons follow the selections of their source lists.
void TfrmHider::VisibleItemsClick()
{
    MakeHidden->setEnabled(!VisibleItems->selectedItems().isEmpty());
    MakeVisible->setEnabled(!HiddenItems->selectedItems().isEmpty());
}

void TfrmHider::HiddenItemsClick()
{
    VisibleItemsClick();
}

void TfrmHider::OKButtonClick()
{
    // The warning leaves the dialog open. A run with no items at all also stops here, so it cannot
    // end with OK.
    if (VisibleItems->count() == 0) {
        MessageDlg("At least one item must be visible", TMsgDlgType::mtWarning, mbOK);
        return;
    }
    SetModalResult(mrOk);
}

void TfrmHider::CancelClick()
{
    SetModalResult(mrCancel);
}
