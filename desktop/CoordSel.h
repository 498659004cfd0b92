#pragma once
// TfrmCoordSel: the coordinate-system picker ("Coordinate System Gallery"), a sortable grid of the
// systems of coordsys.db with a one-field filter. Systems of hidden groups never show. The filter,
// sort column and last choice are kept for the life of the process.

#include "coordsys.h"

#include "vcl/Forms.h"

class QComboBox;
class QPushButton;
class QTableWidget;

struct CoordSelUnitState {
    QString HiddenGroups; // each hidden group written "|" + group + "|"
    int SortColumn = 1;   // 1 to 7, 1 = Name
    QString FilterField;  // "Datum", "Ellipsoid", "Group", "Projection" or "Units"
    QString FilterValue = "*"; // "*" shows all
    int FilterFieldIndex = 0;
    int FilterValueIndex = 0;
    QString SelectedName;
    QString SelectedDescription;
};

CoordSelUnitState& CoordSelUnit();
// Back to the state at program start (for tests).
void ResetCoordSelUnit();

void SetHiddenCoordSysGroups(const QString& Hidden);

// True when the picker shows the entry: its group is not hidden and, unless the value is "*", the
// field named FilterField holds exactly FilterValue (a field that is none of the five hides all).
bool CoordSysShown(const TCoordSystemsEntry& Entry, const QString& HiddenGroups, const QString& FilterField,
                   const QString& FilterValue);
// The filter values of a field: its distinct non-empty values over all entries and "*", sorted
// without regard to case.
QStringList CoordSysFilterValues(const TCoordSystems& Systems, const QString& Field);

class TfrmCoordSel : public vcl::TForm {
public:
    explicit TfrmCoordSel(QWidget* owner = nullptr);

    QTableWidget* Grid = nullptr;
    QComboBox* FieldList = nullptr;
    QComboBox* ValueList = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;

    // Shows the picker; true with the chosen system's name and description.
    bool RunForm(QString& Name, QString& Description);

    // Reloads coordsys.db and fills the grid by the sort column and the filter.
    void FillGrid();
    // Another field: its values, the filter back to "*" and the grid filled again.
    void FieldChange();
    void ValidValueChange();
    void HeadingClick(int Column);
    // Exactly one selected row is taken; several give an information box.
    void OKButtonClick();

private:
    void fillValues(bool fromFormCreate);
    bool creating_ = true;
};

// The picker as the arguments form and the Translate dialog open it: true with a chosen name.
bool PickCoordinateSystem(QWidget* Owner, QString& Name);
