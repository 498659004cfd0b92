// The desktop translator.

#include "Main.h"
#include "Program.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // mid(1) drops the program's own name and passes on the rest.
    const auto form = StartVkxpanel(app.arguments().mid(1));
    return app.exec();
}
