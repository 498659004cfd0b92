#pragma once
// Answers a lister's wait form the way it closes by itself: the modal loop runs until the tool has
// ended (or Abort closed the form), for at most 30 seconds.

#include "vcl/Forms.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace desktoptest {

inline int waitUntilClosed(QDialog& dialog)
{
    auto& form = static_cast<vcl::TForm&>(dialog);
    QElapsedTimer timer;
    timer.start();
    while (form.ModalResult() == vcl::mrNone && timer.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return form.ModalResult();
}

} // namespace desktoptest
