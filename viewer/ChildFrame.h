#pragma once
// The document's child frame: the framework's, shown filling the main frame's document area.

#include "mfc/Frame.h"

class CChildFrame : public mfc::CMDIChildWnd {
public:
    void ActivateFrame() override { showMaximized(); }
};
