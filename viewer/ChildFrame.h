#pragma once
// The document's child frame: the framework's, with nothing of its own.

#include "mfc/Frame.h"

class CChildFrame : public mfc::CMDIChildWnd {
};
