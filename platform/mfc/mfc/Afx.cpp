/*
 * Shows message boxes and the wait cursor through Qt. AfxMessageBox packs text and type into a
 * request and gives it to the installed hook; only without one does a modal QMessageBox run. The
 * hook is shared by the whole process, so a caller that replaces it should put the returned one
 * back.
 */
#include "Afx.h"

#include <QApplication>
#include <QMessageBox>

#include <utility>

namespace mfc {

namespace {

MessageBoxHook& messageBoxHook()
{
    static MessageBoxHook hook;
    return hook;
}

int showMessageBox(const MessageBoxRequest& request)
{
    // The icon is a number in bits 4 to 7, not a set of flags: 0x30 contains both 0x10 and 0x20,
    // so the whole value is compared. Type 0x34 gives the warning icon and, from its low four
    // bits, Yes and No.
    const unsigned icon = request.type & 0xF0;
    QMessageBox box(icon == MB_ICONSTOP              ? QMessageBox::Critical
                    : icon == MB_ICONQUESTION        ? QMessageBox::Question
                    : icon == MB_ICONINFORMATION     ? QMessageBox::Information
                    : icon == MB_ICONEXCLAMATION     ? QMessageBox::Warning
                                                     : QMessageBox::NoIcon,
                    QApplication::applicationDisplayName(), request.text);
    switch (request.type & 0xF) {
    case MB_OKCANCEL:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    case MB_YESNO:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    default:
        box.setStandardButtons(QMessageBox::Ok);
    }
    switch (box.exec()) {
    case QMessageBox::Cancel:
        return IDCANCEL;
    case QMessageBox::Yes:
        return IDYES;
    case QMessageBox::No:
        return IDNO;
    default:
        return IDOK;
    }
}

} // namespace

MessageBoxHook SetMessageBoxHook(MessageBoxHook hook)
{
    return std::exchange(messageBoxHook(), std::move(hook));
}

int AfxMessageBox(const QString& text, unsigned type)
{
    const MessageBoxRequest request{text, type};
    return messageBoxHook() ? messageBoxHook()(request) : showMessageBox(request);
}

CWaitCursor::CWaitCursor()
{
    // Qt stacks override cursors, so nested objects work as long as each constructor is matched by
    // one restore.
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

CWaitCursor::~CWaitCursor()
{
    QApplication::restoreOverrideCursor();
}

} // namespace mfc
