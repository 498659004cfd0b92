/*
 * Shows a frameless window that stays on top, painting on each paint event a blue gradient, the
 * program's name, a caption and the build text from GetVkxBuildString.
 */
#include "Splash.h"

#include "Reg.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>

TSplash::TSplash(QWidget* owner)
    : QWidget(owner, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName("Splash");
    // The size is fixed before the move, because the centring subtracts rect().center(), which is
    // (219, 164) for 439 by 330 pixels. Without a primary screen the window is not moved.
    setFixedSize(PictureWidth, PictureHeight);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TSplash::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QLinearGradient sky(0, 0, 0, height());
    sky.setColorAt(0, QColor(24, 64, 112));
    sky.setColorAt(1, QColor(96, 160, 200));
    painter.fillRect(rect(), sky);
    painter.setPen(Qt::white);
    QFont title = font();
    title.setPointSize(48);
    title.setBold(true);
    painter.setFont(title);
    painter.drawText(rect().adjusted(0, 0, 0, -80), Qt::AlignCenter, "VKX");
    QFont small = font();
    small.setPointSize(10);
    painter.setFont(small);
    QString build;
    GetVkxBuildString(build);
    painter.drawText(rect().adjusted(12, 0, -12, -16), Qt::AlignBottom | Qt::AlignHCenter,
                     "Spatial data translation\n" + build);
}
