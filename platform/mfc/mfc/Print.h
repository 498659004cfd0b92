#pragma once
// Printing: what a view knows of the page it prints, and the toolkit's print, page setup and preview
// dialogs behind a hook that tests answer in place of a user (as message boxes have theirs). The
// printer itself is the application's (WinApp.h), so that the choices of Print Setup hold for the
// next print; a view prints through its OnPrint (View.h).

#include "Afx.h"

#include <QRect>

#include <functional>

class QDialog;
class QPrinter;

namespace mfc {

// One print or preview of a view.
struct CPrintInfo {
    // Painting a page of the preview window, not of the printer.
    bool m_bPreview = false;
    // The page's printable area in the printer's device units (its upper left corner is 0, 0).
    QRect m_rectDraw;
    int m_nCurPage = 1;
    // A view prints one page unless it says otherwise while preparing.
    int m_nMaxPage = 1;
};

enum class PrintDialogKind { Print, PageSetup, Preview };

struct PrintDialogRequest {
    PrintDialogKind kind;
    // The toolkit's dialog on the printer, ready to show.
    QDialog& dialog;
    // What the dialog sets up: a user's choices change it.
    QPrinter& printer;
};

// The hook answers IDOK or IDCANCEL in place of a user; it may change the printer as a user's choice
// would, or show the dialog itself. An empty hook restores the real dialogs; the previous hook is
// returned.
using PrintDialogHook = std::function<int(const PrintDialogRequest&)>;
PrintDialogHook SetPrintDialogHook(PrintDialogHook hook);

// Shows the dialog (or asks the hook): IDOK or IDCANCEL.
int DoPrintDialog(PrintDialogKind kind, QDialog& dialog, QPrinter& printer);

} // namespace mfc
