/*
 * DoModal asks the installed hook for the answer first and runs the real Qt dialog only when that
 * hook is empty.
 */
#include "Dialog.h"

#include <utility>

namespace mfc {

namespace {

ModalHook& modalHook()
{
    static ModalHook hook;
    return hook;
}

} // namespace

ModalHook SetModalHook(ModalHook hook)
{
    return std::exchange(modalHook(), std::move(hook));
}

int CDialog::DoModal()
{
    if (modalHook())
        return modalHook()(*this);
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

} // namespace mfc
