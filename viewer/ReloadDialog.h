#pragma once
// The Reload dialog: OK reloads the document with its directives, Cancel leaves it as it is;
// Directives... edits them.

#include "mfc/Dialog.h"

class IVKXStringArray;

class CReloadDialog : public mfc::CDialog {
public:
    explicit CReloadDialog(IVKXStringArray* directives, QWidget* parent = nullptr);
    static constexpr const char* kText = "Reload Dataset";

    IVKXStringArray* Directives() const { return directives_; }
    void OnDirectives();

private:
    IVKXStringArray* directives_;
};
