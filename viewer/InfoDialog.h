#pragma once
// The modeless Info dialog of the Info tool. Here only the part the document relies on: it is told
// when a document closes, so that it drops the features it shows from that document.

#include "mfc/Dialog.h"

class CVKXDocument;

class CInfoDialog : public mfc::CDialog {
public:
    using mfc::CDialog::CDialog;
    virtual void OnDocumentClosing(CVKXDocument* document) { (void)document; }
};
