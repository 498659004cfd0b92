#pragma once
// An installation directory of a test's own: $VKX_HOME points at a new empty folder for as long as
// the object lives, and the translator forgets the home it knew.

#include "Reg.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace desktoptest {

class TempHome {
public:
    TempHome() : saved_(qgetenv("VKX_HOME"))
    {
        qputenv("VKX_HOME", (dir_.path() + "/").toLocal8Bit());
        ResetRegUnit();
    }
    ~TempHome()
    {
        qputenv("VKX_HOME", saved_);
        ResetRegUnit();
    }
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    QString path(const QString& name = {}) const { return dir_.path() + "/" + name; }
    // Writes a file under the home (folders made as needed) and returns its full name.
    QString write(const QString& name, const QString& text) const
    {
        const QString file = path(name);
        QDir().mkpath(QFileInfo(file).path());
        QFile out(file);
        out.open(QIODevice::WriteOnly | QIODevice::Truncate);
        out.write(text.toUtf8());
        return file;
    }
    static QString read(const QString& file)
    {
        QFile in(file);
        return in.open(QIODevice::ReadOnly) ? QString::fromUtf8(in.readAll()) : QString("<none>");
    }

private:
    QTemporaryDir dir_;
    QByteArray saved_;
};

} // namespace desktoptest
