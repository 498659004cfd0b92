#include "GalMaint.h"

#include "Gallery.h"
#include "galadd.h"

#include "vcl/Dialogs.h"
#include "vcl/SysUtils.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <set>

using namespace vcl;

TfrmGalMaint::TfrmGalMaint(QWidget* owner) : TForm(owner)
{
    setObjectName("frmGalMaint");
    setWindowTitle("Semantic Mapping File Registry");
    auto* layout = new QVBoxLayout(this);
    Grid = new QTableWidget(0, 4, this);
    Grid->setObjectName("Grid");
    Grid->setHorizontalHeaderLabels({"Description", "Source System", "Dest. System", "Filename"});
    const int widths[] = {200, 100, 100, 200};
    for (int column = 0; column < 4; ++column)
        Grid->setColumnWidth(column, widths[column]);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->verticalHeader()->hide();
    layout->addWidget(Grid);

    auto* buttons = new QHBoxLayout;
    AddButton = new QPushButton("Add...", this);
    AddButton->setObjectName("AddButton");
    RemoveButton = new QPushButton("Remove...", this);
    RemoveButton->setObjectName("RemoveButton");
    RemoveButton->setEnabled(false);
    CloseButton = new QPushButton("Close", this);
    CloseButton->setObjectName("CloseButton");
    buttons->addWidget(AddButton);
    buttons->addWidget(RemoveButton);
    buttons->addStretch();
    buttons->addWidget(CloseButton);
    layout->addLayout(buttons);
    resize(640, 320);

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
        if (entry.FileName == "*")
            continue;
        const int row = Grid->rowCount();
        Grid->insertRow(row);
        const QString file = FileExists(entry.FileName) ? entry.FileName : "***" + entry.FileName;
        const QString cells[] = {entry.Description, entry.SourceFormat, entry.DestFormat, file};
        for (int column = 0; column < 4; ++column)
            Grid->setItem(row, column, new QTableWidgetItem(cells[column]));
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
    TGallery gallery;
    gallery.Load();
    std::set<int> rows;
    for (const QTableWidgetItem* item : Grid->selectedItems())
        rows.insert(item->row());
    for (const int row : rows) {
        const QString description = Grid->item(row, 0)->text();
        if (MessageDlg("Remove \"" + description + "\"", TMsgDlgType::mtConfirmation, mbYes | mbNo) == mrYes)
            gallery.Remove(description);
    }
    QString error;
    if (!gallery.Save(error))
        MessageDlg(error, TMsgDlgType::mtError, mbOK);
    Refresh();
}
