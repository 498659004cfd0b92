#pragma once
// The translator's program block up to its message loop.

#include <QStringList>

#include <memory>

class TfrmMain;

// Shows the splash form for 2000 ms (not when $VKX_NO_SPLASH is set, for tests and scripts), sets
// the application's title "VKX" and help file, creates and shows the main window and, when the
// arguments hold one, hands the first to TfrmMain::StartupFile. Returns the main window.
std::unique_ptr<TfrmMain> StartVkxpanel(const QStringList& arguments);
