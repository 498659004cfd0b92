/*
 * Sets and reads the clipboard's plain text through Qt, which needs a running QGuiApplication.
 */
#include "Clipbrd.h"

#include <QClipboard>
#include <QGuiApplication>

namespace vcl {

void ClipboardSetText(const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
}

QString ClipboardText()
{
    return QGuiApplication::clipboard()->text();
}

} // namespace vcl
