// The dataset viewer.
#include "LookwinApp.h"
#include "Resource.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    // The program's name for its boxes. Not as the display name, which the window system would add to
    // every window title, the main window's ("VKX Dataset Viewer - [document]") included.
    QApplication::setApplicationName(lookwin::kAppTitle);
    CLookwinApp app;
    return app.Run();
}
