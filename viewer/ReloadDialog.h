#pragma once
// The Reload dialog: OK reloads the document with its directives, Cancel leaves it as it is.

#include "mfc/Dialog.h"

class IVKXStringArray;

class CReloadDialog : public mfc::CDialog {
public:
    explicit CReloadDialog(IVKXStringArray* directives, QWidget* parent = nullptr);

    IVKXStringArray* Directives() const { return directives_; }

private:
    IVKXStringArray* directives_;
};
