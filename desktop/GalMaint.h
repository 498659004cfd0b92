#pragma once
// TfrmGalMaint: the registry's maintenance dialog, a grid of its entries (those with a file of their
// own) with Add and Remove. Every change is saved at once.

#include "vcl/Forms.h"

class QPushButton;
class QTableWidget;

class TfrmGalMaint : public vcl::TForm {
public:
    explicit TfrmGalMaint(QWidget* owner = nullptr);

    QTableWidget* Grid = nullptr;
    QPushButton* AddButton = nullptr;
    QPushButton* RemoveButton = nullptr;
    QPushButton* CloseButton = nullptr;

    // 1 to 4: the column the grid is sorted by (description, source, destination, file name).
    int SortColumn = 1;

    // Reloads the registry and fills the grid; a missing file shows as "***" + its name.
    void Refresh();
    // A click on a column heading sorts by that column.
    void HeadingClick(int Column);
    void AddButtonClick();
    // Asks for each selected row, top to bottom, then saves the registry whatever the answers.
    void RemoveButtonClick();
};
