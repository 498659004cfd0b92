#include "Tsmcode.h"

#include <QScrollBar>
#include <QTextBlock>

TSMemo::TSMemo(QWidget* parent) : QPlainTextEdit(parent)
{
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if (OnVScroll)
            OnVScroll();
    });
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if (OnHScroll)
            OnHScroll();
    });
    connect(document(), &QTextDocument::contentsChanged, this, [this] {
        if (!document()->isEmpty())
            emptyFirstLine_ = false;
    });
}

int TSMemo::CaretLine()
{
    caretLine_ = document()->findBlock(textCursor().selectionStart()).blockNumber();
    return caretLine_;
}

void TSMemo::SetCaretLine(int n)
{
    n = std::clamp(n, 0, std::max(LineCount() - 1, 0));
    QTextCursor cursor(document()->findBlockByNumber(n));
    setTextCursor(cursor);
}

void TSMemo::ScrollLines(int columns, int lines)
{
    // The vertical scroll bar of a plain-text edit counts lines.
    verticalScrollBar()->setValue(verticalScrollBar()->value() + lines);
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() +
                                    columns * fontMetrics().averageCharWidth());
}

int TSMemo::LineCount() const
{
    if (document()->isEmpty())
        return emptyFirstLine_ ? 1 : 0;
    return document()->blockCount();
}

QString TSMemo::Line(int index) const
{
    return document()->findBlockByNumber(index).text();
}

QStringList TSMemo::Lines() const
{
    QStringList lines;
    for (int i = 0; i < LineCount(); ++i)
        lines.append(Line(i));
    return lines;
}

void TSMemo::AddLine(const QString& line)
{
    if (!document()->isEmpty()) {
        appendPlainText(line);
        return;
    }
    if (emptyFirstLine_) {
        setPlainText("\n" + line);
        return;
    }
    setPlainText(line);
    emptyFirstLine_ = line.isEmpty();
}

void TSMemo::ClearLines()
{
    clear();
    emptyFirstLine_ = false;
}

int TSMemo::LineStart(int line) const
{
    return document()->findBlockByNumber(line).position();
}

void TSMemo::SetSel(int start, int length)
{
    QTextCursor cursor(document());
    cursor.setPosition(start);
    cursor.setPosition(start + length, QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

QString TSMemo::SelText() const
{
    // The toolkit marks line ends in a selection with the paragraph separator.
    return textCursor().selectedText().replace(QChar::ParagraphSeparator, "\n");
}
