#pragma once
// Edits a document's directives (the reader settings of its source prompt), one text each, in a
// sorted list: Add, Edit and Remove; however it ends, the list's entries become the directives in
// list order. A text that is empty once trimmed is not added; one with blanks around it is kept as
// typed.

#include "mfc/Dialog.h"

class IVKXStringArray;
class QListWidget;
class QPushButton;

class CDirectivesDialog : public mfc::CDialog {
public:
    // The directives move into the list (the array is emptied) until the dialog ends. x > 0 places
    // the dialog at (x, y).
    CDirectivesDialog(IVKXStringArray* directives, int x, int y, QWidget* owner = nullptr);
    // Shows the dialog and stores the list as the directives.
    int Run();

    void OnAdd();
    void OnEdit();
    void OnRemove();
    void OnSelectionChange();

private:
    void Store();

    QPushButton* edit_;
    QPushButton* remove_;
    QListWidget* list_;
    IVKXStringArray* directives_;
};
