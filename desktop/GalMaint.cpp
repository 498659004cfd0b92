/*
 * Shows the registry as a sortable grid in which entries can be added and removed. No registry is
 * kept between actions: Refresh loads a new TGallery, sorts it and fills the grid again, and the
 * heading click and both editing buttons end with it. A row is tied to its entry only by the
 * description in column 0, which RemoveButtonClick reads back.
 */
#include "GalMaint.h"

#include "FormParts.h"
#include "Gallery.h"
#include "galadd.h"

#include "vcl/Dialogs.h"
#include "vcl/SysUtils.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>


using namespace vcl;

TfrmGalMaint::TfrmGalMaint(QWidget* owner) : TForm(owner)
{
    setObjectName("frmGalMaint");
    setWindowTitle("Semantic Mapping File Registry");
    auto* layout = new QVBoxLayout(this);
    Grid = MakeStringGrid(this, "Grid", {"Description", "Source System", "Dest. System", "Filename"},
                          {200, 100, 100, 200});
    layout->addWidget(Grid);
    // The empty braces are the stretch; it takes up buttons[2] as nullptr, so Close is buttons[3].
    const auto buttons = AddButtonRow(
        this, layout, {{"AddButton", "Add..."}, {"RemoveButton", "Remove..."}, {}, {"CloseButton", "Close"}});
    AddButton = buttons[0];
    RemoveButton = buttons[1];
    CloseButton = buttons[3];
    RemoveButton->setEnabled(false);
    resize(640, 320);

    // Header sections count from 0, SortColumn from 1.
    connect(Grid->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int section) { HeadingClick(section + 1); });
    connect(Grid, &QTableWidget::itemSelectionChanged, this,
            [this] { RemoveButton->setEnabled(!Grid->selectedItems().isEmpty()); });
    connect(AddButton, &QPushButton::clicked, this, [this] { AddButtonClick(); });
    connect(RemoveButton, &QPushButton::clicked, this, [this] { RemoveButtonClick(); });
    connect(CloseButton, &QPushButton::clicked, this, [this] { SetModalResult(mrOk); });
    Refresh();
}

void TfrmGalMaint::Refresh()
{
    TGallery gallery;
    gallery.Load();
    gallery.Sort(SortColumn);
    Grid->setRowCount(0);
    for (const TGalleryEntry& entry : gallery.Entries()) {
        // Entries without a file of their own get no row, so they cannot be removed from this
        // dialog.
        if (entry.FileName == "*")
            continue;
        // The marker is for display alone: the file name column is not read back.
        const QString file = FileExists(entry.FileName) ? entry.FileName : "***" + entry.FileName;
        AppendGridRow(*Grid, {entry.Description, entry.SourceFormat, entry.DestFormat, file});
    }
}

void TfrmGalMaint::HeadingClick(int Column)
{
    SortColumn = Column;
    Refresh();
}

void TfrmGalMaint::AddButtonClick()
{
    TfrmGalAdd add(this);
    add.ShowModal();
    Refresh();
}

void TfrmGalMaint::RemoveButtonClick()
{
    // Removal works on this separate copy. The grid stays as it is until Refresh, so the row
    // numbers from SelectedRows remain right through the loop.
    TGallery gallery;
    gallery.Load();
    for (const int row : SelectedRows(*Grid)) {
        const QString description = Grid->item(row, 0)->text();
        if (MessageDlg("Remove \"" + description + "\"", TMsgDlgType::mtConfirmation, mbYes | mbNo) == mrYes)
            gallery.Remove(description);
    }
    QString error;
    if (!gallery.Save(error))
        MessageDlg(error, TMsgDlgType::mtError, mbOK);
    Refresh();
}
