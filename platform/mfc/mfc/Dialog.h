#pragma once
// Modal dialogs. DoModal passes through a hook, so tests can fill a dialog and answer it instead of
// a user.

#include "Afx.h"

#include <QDialog>

#include <functional>

namespace mfc {

// The hook receives the dialog ready to show and returns IDOK or IDCANCEL in place of a user.
using ModalHook = std::function<int(QDialog& dialog)>;
ModalHook SetModalHook(ModalHook hook);

class CDialog : public QDialog {
public:
    explicit CDialog(QWidget* parent = nullptr) : QDialog(parent) {}
    // IDOK or IDCANCEL.
    int DoModal();
};

} // namespace mfc
