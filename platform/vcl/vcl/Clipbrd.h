#pragma once
// The clipboard's text.

#include <QString>

namespace vcl {

void ClipboardSetText(const QString& text);
QString ClipboardText();

} // namespace vcl
