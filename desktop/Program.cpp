/*
 * Runs the start of the program in order: splash, title and help file, main window, then the file
 * named by the first argument, which is opened only once the window is showing.
 */
#include "Program.h"

#include "Main.h"
#include "Reg.h"
#include "Splash.h"

#include "vcl/Forms.h"

#include <QThread>

namespace {

constexpr int splashMs = 2000;

void showSplash()
{
    if (qEnvironmentVariableIsSet("VKX_NO_SPLASH"))
        return;
    TSplash splash;
    splash.show();
    // The sleep below blocks this thread, so the splash has to be painted before it.
    splash.repaint();
    vcl::Application().ProcessMessages();
    QThread::msleep(splashMs);
    splash.hide();
}

} // namespace

std::unique_ptr<TfrmMain> StartVkxpanel(const QStringList& arguments)
{
    showSplash();
    vcl::Application().SetTitle("VKX");
    QString home;
    GetVkxHome(home);
    vcl::Application().HelpFile = home + "help/vkx.html";
    auto form = std::make_unique<TfrmMain>();
    form->show();
    form->repaint();
    if (!arguments.isEmpty())
        form->StartupFile(arguments.front());
    return form;
}
