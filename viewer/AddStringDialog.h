#pragma once
// Enters or changes one text (a directive): its title and initial text given, the entered text the
// result after OK.

#include "mfc/Dialog.h"

class QLineEdit;

class CAddStringDialog : public mfc::CDialog {
public:
    CAddStringDialog(const QString& title, const QString& text, QWidget* owner = nullptr);
    // The edit's text.
    QString Result() const;

private:
    QLineEdit* edit_;
};
