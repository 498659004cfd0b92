#pragma once
// Pieces the translator's dialogs build alike: a row of push buttons and a string grid whose rows
// are selected whole.

#include <QString>
#include <QStringList>

#include <initializer_list>
#include <set>
#include <vector>

class QBoxLayout;
class QPushButton;
class QTableWidget;
class QWidget;

struct TButtonSpec {
    const char* Name = nullptr; // nullptr: a stretch that pushes the following buttons right
    QString Caption;
};

// Adds the buttons, in order, as a row at the end of Layout; returns them in order (nullptr for a
// stretch).
std::vector<QPushButton*> AddButtonRow(QWidget* Form, QBoxLayout* Layout, std::initializer_list<TButtonSpec> Buttons);

// A read-only grid with a heading row, whole-row and multi-row selection and the column widths.
QTableWidget* MakeStringGrid(QWidget* Parent, const char* Name, const QStringList& Headings,
                             std::initializer_list<int> Widths);
// The rows holding a selected cell, top to bottom.
std::set<int> SelectedRows(const QTableWidget& Grid);
// Appends a row of texts.
void AppendGridRow(QTableWidget& Grid, const QStringList& Cells);
