#pragma once
// TFloatEdit: a numeric edit field that refuses keys which cannot lead to a number within its
// range and number of decimals, and will not be left holding a bad number.

#include <QLineEdit>

class TFloatEdit : public QLineEdit {
public:
    // ErrorMessage with this text shows nothing.
    static constexpr const char* NoText = "[No Text]";

    explicit TFloatEdit(QWidget* parent = nullptr);

    int Digits() const { return digits_; }
    // Above 18 becomes 18; a change shows the value again.
    void SetDigits(int digits);
    // The text as a number: "", "-" and "." read as 0, a text that does not parse as Min; then
    // clamped to Min and Max without a message.
    long double Value() const;
    // Out of range: the error message, then the nearer bound. Shown in the general format with up to
    // 18 significant digits.
    void SetValue(long double value);
    long double Min() const { return min_; }
    void SetMin(long double min);
    long double Max() const { return max_; }
    void SetMax(long double max);
    QString ErrorMessage() const { return errorMessage_; }
    void SetErrorMessage(const QString& message) { errorMessage_ = message; }

    // The separator is always ".", whatever the locale: every file format reads it.
    static constexpr char DecimalChar = '.';

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showError() const;
    // Why key would be refused, checked against the text as it would stand; false to accept.
    bool refuses(QChar key, const QString& outside, const QString& result) const;
    void restoreEntryValue();

    int digits_ = 1;
    long double min_ = 0;
    long double max_ = 99999999.9L;
    QString errorMessage_ = NoText;
    long double entryValue_ = 0;
};
