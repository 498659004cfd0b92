/*
 * Builds button rows and read-only grids for forms, and reads or extends such grids. The widgets
 * belong to the Qt parents they are given, so callers keep the returned pointers without deleting
 * them.
 */
#include "FormParts.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>

std::vector<QPushButton*> AddButtonRow(QWidget* Form, QBoxLayout* Layout, std::initializer_list<TButtonSpec> Buttons)
{
    auto* row = new QHBoxLayout;
    std::vector<QPushButton*> made;
    for (const TButtonSpec& entry : Buttons) {
        if (!entry.Name) {
            row->addStretch();
            // The null holds the stretch's place, so results line up with Buttons: for OK,
            // stretch, Cancel, the Cancel button is at index 2.
            made.push_back(nullptr);
            continue;
        }
        auto* button = new QPushButton(entry.Caption, Form);
        button->setObjectName(entry.Name);
        row->addWidget(button);
        made.push_back(button);
    }
    Layout->addLayout(row);
    return made;
}

QTableWidget* MakeStringGrid(QWidget* Parent, const char* Name, const QStringList& Headings,
                             std::initializer_list<int> Widths)
{
    auto* grid = new QTableWidget(0, int(Headings.size()), Parent);
    grid->setObjectName(Name);
    grid->setHorizontalHeaderLabels(Headings);
    int column = 0;
    // Columns beyond the given widths keep Qt's default width.
    for (const int width : Widths)
        grid->setColumnWidth(column++, width);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    return grid;
}

std::set<int> SelectedRows(const QTableWidget& Grid)
{
    std::set<int> rows;
    // Qt lists selected cells, so a full row of seven items appears seven times; the set reduces
    // it to one, in ascending order.
    for (const QTableWidgetItem* item : Grid.selectedItems())
        rows.insert(item->row());
    return rows;
}

void AppendGridRow(QTableWidget& Grid, const QStringList& Cells)
{
    const int row = Grid.rowCount();
    // Sorting must be off while the cells are set, or the row could move and later cells land in
    // another one.
    Grid.insertRow(row);
    for (int column = 0; column < Cells.size(); ++column)
        Grid.setItem(row, column, new QTableWidgetItem(Cells[column]));
}
