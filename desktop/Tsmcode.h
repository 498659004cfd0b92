#pragma once
// TSMemo: a memo that reports scrolling and moves its caret by line. The translator's message log
// is one. Lines are counted as the form library counts them: an empty memo has no line, and an
// empty line added to it is one.

#include <QPlainTextEdit>
#include <QStringList>
#include <QTimer>

#include <functional>

class TSMemo : public QPlainTextEdit {
public:
    explicit TSMemo(QWidget* parent = nullptr);

    // Called after the memo has scrolled vertically (horizontally).
    std::function<void()> OnVScroll;
    std::function<void()> OnHScroll;

    // The line holding the start of the selection; the value is remembered as well.
    int CaretLine();
    int RememberedCaretLine() const { return caretLine_; }
    // Puts an empty selection at the first character of line n, clamped to the existing lines.
    void SetCaretLine(int n);
    // Scrolls by lines and columns (negative: up, left).
    void ScrollLines(int columns, int lines);

    int LineCount() const;
    QString Line(int index) const;
    QStringList Lines() const;
    void AddLine(const QString& line);
    // The lines in order, as AddLine would add them one by one, in one edit of the text.
    void AddLines(const QStringList& lines);
    void ClearLines();

    // The character offset of line's first character.
    int LineStart(int line) const;
    // Selects length characters from start.
    void SetSel(int start, int length);
    QString SelText() const;

private:
    void paintLater();

    int caretLine_ = 0;
    bool emptyFirstLine_ = false;
    QTimer paintTimer_;
};
