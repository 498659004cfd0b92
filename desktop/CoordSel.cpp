/*
 * Shows the coordinate systems in a grid that can be filtered and sorted, and hands back the one
 * the user picks. The filter, the sort column and the selection live in CoordSelUnit, which
 * outlasts the dialog. The handlers write the user's choice there and call FillGrid, which loads
 * the list again and reads the filter from that state and not from the combo boxes. A handler must
 * therefore update the state before it refills the grid.
 */
#include "CoordSel.h"

#include "FormParts.h"

#include "vcl/Dialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <set>

using namespace vcl;

namespace {

// The filter fields and the entry field each stands for.
int filterFieldNumber(const QString& field)
{
    static const QStringList names = {"Group", "Datum", "Ellipsoid", "Projection", "Units"};
    const qsizetype index = names.indexOf(field);
    // "Group" at index 0 becomes field 3 and "Units" at index 4 becomes 7, the numbers
    // CoordSysField takes. An unknown name gives 0, which CoordSysShown treats as no match.
    return index < 0 ? 0 : int(index) + 3;
}

void sortCaseless(QStringList& items)
{
    std::stable_sort(items.begin(), items.end(),
                     [](const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseInsensitive) < 0; });
}

} // namespace

CoordSelUnitState& CoordSelUnit()
{
    static CoordSelUnitState unit;
    return unit;
}

void ResetCoordSelUnit()
{
    CoordSelUnit() = {};
}

void SetHiddenCoordSysGroups(const QString& Hidden)
{
    CoordSelUnit().HiddenGroups = Hidden;
}

bool CoordSysShown(const TCoordSystemsEntry& Entry, const QString& HiddenGroups, const QString& FilterField,
                   const QString& FilterValue)
{
    // The names in HiddenGroups must each stand between bars: "|Old|Test|" hides Old and Test but
    // not Older. The test comes before the one for "*", so a hidden group stays out of the
    // unfiltered list too.
    if (HiddenGroups.contains("|" + Entry.Group + "|"))
        return false;
    if (FilterValue == "*")
        return true;
    const int field = filterFieldNumber(FilterField);
    // The match is exact and depends on case.
    return field != 0 && CoordSysField(Entry, field) == FilterValue;
}

namespace {

// The grid's columns as drawn: Name, Description, Group, Datum, Ellipsoid, Projection, Units.
constexpr int kColumnWidths[] = {100, 200, 80, 80, 80, 80, 100};

} // namespace

QStringList CoordSysFilterValues(const TCoordSystems& Systems, const QString& Field)
{
    const int field = filterFieldNumber(Field);
    QStringList values = {"*"};
    for (const TCoordSystemsEntry& entry : Systems.Entries()) {
        const QString value = CoordSysField(entry, field);
        // Each value is listed once; values that differ only in case count as different, and
        // systems with an empty field add nothing.
        if (!value.isEmpty() && !values.contains(value))
            values.append(value);
    }
    sortCaseless(values);
    return values;
}

TfrmCoordSel::TfrmCoordSel(QWidget* owner) : TForm(owner)
{
    setObjectName("frmCoordSel");
    setWindowTitle("Coordinate System Gallery");
    auto* layout = new QVBoxLayout(this);
    auto* filter = new QHBoxLayout;
    FieldList = new QComboBox(this);
    FieldList->setObjectName("FieldList");
    FieldList->addItems({"Datum", "Ellipsoid", "Group", "Projection", "Units"});
    ValueList = new QComboBox(this);
    ValueList->setObjectName("ValueList");
    filter->addWidget(new QLabel("Show only systems whose", this));
    filter->addWidget(FieldList);
    filter->addWidget(new QLabel("is", this));
    filter->addWidget(ValueList);
    filter->addStretch();
    layout->addLayout(filter);

    Grid = MakeStringGrid(this, "Grid", {"Name", "Description", "Group", "Datum", "Ellipsoid", "Projection", "Units"},
                          {kColumnWidths[0], kColumnWidths[1], kColumnWidths[2], kColumnWidths[3], kColumnWidths[4],
                           kColumnWidths[5], kColumnWidths[6]});
    layout->addWidget(Grid);
    // The empty first entry takes index 0, so OK is at 1 and Cancel at 2.
    const auto buttons = AddButtonRow(this, layout, {{}, {"OKButton", "OK"}, {"CancelButton", "Cancel"}});
    OKButton = buttons[1];
    CancelButton = buttons[2];
    OKButton->setDefault(true);
    resize(760, 400);

    // FormCreate: the remembered filter, then the grid.
    auto& unit = CoordSelUnit();
    // Each opening starts sorted by Name, while the filter is remembered.
    unit.SortColumn = 1;
    const int fieldIndex = FieldList->findText(unit.FilterField);
    FieldList->setCurrentIndex(fieldIndex >= 0 ? fieldIndex : unit.FilterFieldIndex);
    // This reads the field shown, so the field must be selected first; the remembered value can be
    // looked up only after the list is filled.
    fillValues(true);
    const int valueIndex = ValueList->findText(unit.FilterValue);
    ValueList->setCurrentIndex(valueIndex >= 0 ? valueIndex : 0);
    FillGrid();
    creating_ = false;
    // The dialog opens wide enough for every column, within the screen.
    int columns = 0;
    for (int column = 0; column < Grid->columnCount(); ++column)
        columns += Grid->columnWidth(column);
    const QMargins margins = layout->contentsMargins();
    // The scroll bar, frame and margins are added so that the columns themselves get their full
    // width.
    int wide = columns + 2 * Grid->frameWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent) + margins.left() +
               margins.right();
    // The width is held to nine tenths of the screen, 1728 on a screen 1920 wide.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        wide = std::min(wide, screen->availableGeometry().width() * 9 / 10);
    resize(std::max(width(), wide), height());

    // The signals are connected last, so the selections made above do not run the handlers, which
    // would overwrite the remembered filter.
    connect(FieldList, &QComboBox::currentIndexChanged, this, [this] { FieldChange(); });
    connect(ValueList, &QComboBox::currentIndexChanged, this, [this] { ValidValueChange(); });
    // Header sections count from 0 and sort columns from 1: a click on Group, section 2, sorts by
    // 3.
    connect(Grid->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int section) { HeadingClick(section + 1); });
    connect(Grid, &QTableWidget::cellDoubleClicked, this, [this] { OKButtonClick(); });
    connect(OKButton, &QPushButton::clicked, this, [this] { OKButtonClick(); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
}

void TfrmCoordSel::fillValues(bool fromFormCreate)
{
    auto& unit = CoordSelUnit();
    // Only the user's choice of a field sets the filter; FormCreate keeps the remembered one.
    if (!fromFormCreate) {
        unit.FilterField = FieldList->currentText();
        unit.FilterFieldIndex = FieldList->currentIndex();
    }
    TCoordSystems systems;
    systems.Load();
    // Clearing and filling the list changes its current index. Unblocked, that would run
    // ValidValueChange, which would store a passing value as the filter and refill the grid.
    const QSignalBlocker quiet(ValueList);
    ValueList->clear();
    ValueList->addItems(CoordSysFilterValues(systems, FieldList->currentText()));
    ValueList->setCurrentIndex(0);
}

void TfrmCoordSel::FieldChange()
{
    fillValues(creating_);
    if (creating_)
        return;
    // The old value belongs to another field, so the filter returns to "*". fillValues blocks the
    // signal of the value list, which is why this is done here.
    CoordSelUnit().FilterValue = "*";
    CoordSelUnit().FilterValueIndex = 0;
    FillGrid();
}

void TfrmCoordSel::ValidValueChange()
{
    auto& unit = CoordSelUnit();
    // The values shown are those of the field shown, also before a field was ever chosen.
    unit.FilterField = FieldList->currentText();
    unit.FilterFieldIndex = FieldList->currentIndex();
    unit.FilterValue = ValueList->currentText();
    unit.FilterValueIndex = ValueList->currentIndex();
    FillGrid();
}

void TfrmCoordSel::FillGrid()
{
    // Qt keeps override cursors on a stack, so a return added before the restore below would leave
    // the wait cursor on.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto& unit = CoordSelUnit();
    TCoordSystems systems;
    systems.Load();
    systems.Sort(unit.SortColumn);
    Grid->setRowCount(0);
    for (const TCoordSystemsEntry& entry : systems.Entries()) {
        if (!CoordSysShown(entry, unit.HiddenGroups, unit.FilterField, unit.FilterValue))
            continue;
        QStringList cells;
        // Fields 1 to 7 are in the order of the headings, so field n lands in column n - 1.
        for (int field = 1; field <= 7; ++field)
            cells.append(CoordSysField(entry, field));
        AppendGridRow(*Grid, cells);
    }
    // A column is as wide as its longest text, and at the least as drawn: no name is cut.
    for (int column = 0; column < Grid->columnCount(); ++column) {
        Grid->resizeColumnToContents(column);
        Grid->setColumnWidth(column, std::max(Grid->columnWidth(column), kColumnWidths[column]));
    }
    QApplication::restoreOverrideCursor();
}

void TfrmCoordSel::HeadingClick(int Column)
{
    CoordSelUnit().SortColumn = Column;
    FillGrid();
}

void TfrmCoordSel::OKButtonClick()
{
    const std::set<int> rows = SelectedRows(*Grid);
    // With several rows or none selected the dialog stays open; only the first case shows a
    // message.
    if (rows.size() > 1) {
        MessageDlg("Only one coordinate system may be selected", TMsgDlgType::mtInformation, mbOK);
        return;
    }
    if (rows.empty())
        return;
    auto& unit = CoordSelUnit();
    // The texts come from the cells, so the row needs no matching back to the sorted and filtered
    // list.
    unit.SelectedName = Grid->item(*rows.begin(), 0)->text();
    unit.SelectedDescription = Grid->item(*rows.begin(), 1)->text();
    SetModalResult(mrOk);
}

bool TfrmCoordSel::RunForm(QString& Name, QString& Description)
{
    // After a cancel Name and Description keep what the caller had in them.
    if (ShowModal() != mrOk)
        return false;
    Name = CoordSelUnit().SelectedName;
    Description = CoordSelUnit().SelectedDescription;
    return true;
}

bool PickCoordinateSystem(QWidget* Owner, QString& Name)
{
    TfrmCoordSel picker(Owner);
    QString description;
    return picker.RunForm(Name, description);
}
