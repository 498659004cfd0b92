#include "Tsmcode.h"

#include <QScrollBar>
#include <QTextBlock>

// Lines arrive one at a time from an engine run, thousands a second: painting the memo for every
// line costs far more than adding it. A burst of added lines is painted once per frame instead.
constexpr int kPaintIntervalMs = 40;

TSMemo::TSMemo(QWidget* parent) : QPlainTextEdit(parent)
{
    paintTimer_.setSingleShot(true);
    paintTimer_.setInterval(kPaintIntervalMs);
    connect(&paintTimer_, &QTimer::timeout, this, [this] { setUpdatesEnabled(true); });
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

void TSMemo::paintLater()
{
    if (paintTimer_.isActive())
        return;
    setUpdatesEnabled(false);
    paintTimer_.start();
}

void TSMemo::AddLine(const QString& line)
{
    paintLater();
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

void TSMemo::AddLines(const QStringList& lines)
{
    if (lines.isEmpty())
        return;
    AddLine(lines.front());
    if (lines.size() > 1)
        appendPlainText(lines.sliced(1).join('\n'));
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
