#pragma once
// The viewer's main frame: menus and tool bar, the status bar with its message, "Coord Sys" and
// "Ground Position" panes, the last source pair for the next source prompt, and the Info dialog.

#include "mfc/Frame.h"

#include <QString>

class CInfoDialog;
class QLabel;

class CMainFrame : public mfc::CMDIFrameWnd {
public:
    CMainFrame();

    void RememberSource(const QString& format, const QString& dataset);
    const QString& LastSourceFormat() const { return lastSourceFormat_; }
    const QString& LastSourceDataset() const { return lastSourceDataset_; }

    // The open Info dialog, null when none is open; the frame does not own it.
    CInfoDialog* InfoDialog() const { return infoDialog_; }
    void SetInfoDialog(CInfoDialog* dialog) { infoDialog_ = dialog; }

    void SetGroundPosition(const QString& text);

    // The recent-file entries of the File menu.
    static constexpr int kRecentEntries = 4;
    void showRecentFiles();

private:
    void buildMenus();

    QString lastSourceFormat_;
    QString lastSourceDataset_;
    CInfoDialog* infoDialog_ = nullptr;
    QLabel* groundPosition_ = nullptr;
};
