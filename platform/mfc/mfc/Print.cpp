/*
 * Puts a Qt print, page setup or preview dialog behind one replaceable hook: DoPrintDialog asks
 * the hook first and reduces the real dialog's result to IDOK or IDCANCEL.
 */
#include "Print.h"

#include <QDialog>

#include <utility>

namespace mfc {

namespace {

PrintDialogHook& printDialogHook()
{
    static PrintDialogHook hook;
    return hook;
}

} // namespace

PrintDialogHook SetPrintDialogHook(PrintDialogHook hook)
{
    return std::exchange(printDialogHook(), std::move(hook));
}

int DoPrintDialog(PrintDialogKind kind, QDialog& dialog, QPrinter& printer)
{
    if (printDialogHook())
        return printDialogHook()(PrintDialogRequest{kind, dialog, printer});
    return dialog.exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

} // namespace mfc
