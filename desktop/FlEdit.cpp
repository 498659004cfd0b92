/*
 * Keeps a line edit numeric in three stages. Key presses are filtered by form, leaving the field
 * checks number and range, and Value() clamps whatever the text holds at the moment. The value
 * noted on gaining focus is what Escape or a failed check brings back. Changing a limit passes the
 * current value through Value() and SetValue() to refresh the text.
 */
#include "FlEdit.h"

#include "vcl/Dialogs.h"
#include "vcl/SysUtils.h"

#include <QKeyEvent>
#include <QTimer>

namespace {

constexpr int maxDigits = 18;

} // namespace

TFloatEdit::TFloatEdit(QWidget* parent) : QLineEdit(parent)
{
    SetValue(0);
}

void TFloatEdit::showError() const
{
    if (errorMessage_ != NoText)
        vcl::ShowMessage(errorMessage_);
}

void TFloatEdit::SetDigits(int digits)
{
    digits = std::min(digits, maxDigits);
    if (digits == digits_)
        return;
    digits_ = digits;
    SetValue(Value());
}

long double TFloatEdit::Value() const
{
    const QString t = text();
    long double value = 0;
    if (!(t.isEmpty() || t == "-" || t == QString(DecimalChar)) && !vcl::TryStrToFloat(t, value))
        value = min_;
    // std::clamp needs its lower bound not above the upper one, which the inner max guarantees.
    return std::clamp(value, min_, std::max(min_, max_));
}

void TFloatEdit::SetValue(long double value)
{
    if (value > max_) {
        showError();
        value = max_;
    }
    if (value < min_) {
        showError();
        value = min_;
    }
    // digits_ plays no part here; it limits the decimals that can be typed.
    setText(vcl::FloatToStrGeneral(value, maxDigits));
}

void TFloatEdit::SetMin(long double min)
{
    if (min == min_)
        return;
    // The bound is pulled to the other one, so order matters: to go from 0..10 to 20..30, set Max
    // first, or Min stops at 10.
    if (min > max_) {
        vcl::ShowMessage("Min-Value has to be less than or equal to Max-Value !");
        min = max_;
    }
    min_ = min;
    // Value() has already clamped to the new bound, so this shows no error message.
    SetValue(Value());
}

void TFloatEdit::SetMax(long double max)
{
    if (max == max_)
        return;
    if (max < min_) {
        vcl::ShowMessage("Max-Value has to be greater than or equal to Min-Value !");
        max = min_;
    }
    max_ = max;
    SetValue(Value());
}

void TFloatEdit::focusInEvent(QFocusEvent* event)
{
    entryValue_ = Value();
    QLineEdit::focusInEvent(event);
}

void TFloatEdit::restoreEntryValue()
{
    SetValue(entryValue_);
    selectAll();
}

void TFloatEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // Only leaving the field within its window is checked, not switching to another window.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
        return;
    long double value = 0;
    // Tests the raw text, because Value() would quietly turn a bad entry into a bound and hide the
    // mistake.
    if (!vcl::TryStrToFloat(text(), value) || value < min_ || value > max_) {
        showError();
        restoreEntryValue();
        // The focus moves on after this event; take it back once it has.
        QTimer::singleShot(0, this, [this] {
            // With this as the timer's context, the call is dropped if the field is destroyed
            // first. The good value is already back, so focusInEvent notes that one again.
            setFocus();
            selectAll();
        });
        return;
    }
    // Writes the number back in standard form, so "007" becomes "7".
    SetValue(value);
}

bool TFloatEdit::refuses(QChar key, const QString& outside, const QString& result) const
{
    const QChar dot(DecimalChar);
    const bool digit = key >= '0' && key <= '9';
    if (!digit && key != dot && key != '-')
        return true;
    // outside lacks the selected text, so a "." may replace a selection that contains the old one.
    if (key == dot && outside.contains(dot))
        return true;
    if (key == '-' && outside.contains('-'))
        return true;
    if (key == '-' && min_ >= 0)
        return true;
    if (key == dot && digits_ == 0)
        return true;
    // With 2 digits, "1.253" has 5 - 1 - 1 = 3 decimals and is refused, while "31.25" has 2 and
    // passes. Range is not tested here, since "5" may be on its way to "50".
    if (const qsizetype at = result.indexOf(dot); at >= 0 && result.size() - at - 1 > digits_)
        return true;
    return key == '-' && !result.startsWith('-');
}

void TFloatEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        restoreEntryValue();
        QLineEdit::keyPressEvent(event);
        return;
    }
    const QString typed = event->text();
    // Arrows, Backspace and shortcuts go to the base class unfiltered. Pasted text therefore meets
    // its first check in focusOutEvent.
    if (typed.size() != 1 || typed[0].unicode() < ' ' ||
        event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    const QChar key = typed[0];
    const int start = hasSelectedText() ? selectionStart() : cursorPosition();
    const int length = hasSelectedText() ? int(selectedText().size()) : 0;
    QString outside = text();
    outside.remove(start, length);
    QString result = outside;
    result.insert(start, key);
    if (refuses(key, outside, result)) {
        event->accept();
        return;
    }
    // A lone "-" or "." is no number yet, so a 0 is added and selected for the next digit to
    // replace: "-" then 5 gives "-5", "." then 5 gives "0.5".
    if (result == "-") {
        setText("-0");
        setSelection(1, 1);
    } else if (result == QString(DecimalChar)) {
        setText("0.0");
        setSelection(2, 1);
    } else {
        QLineEdit::keyPressEvent(event);
        return;
    }
    event->accept();
}
