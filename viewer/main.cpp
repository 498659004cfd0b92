// The dataset viewer.
#include "LookwinApp.h"
#include "Resource.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationDisplayName(lookwin::kAppTitle);
    CLookwinApp app;
    return app.Run();
}
