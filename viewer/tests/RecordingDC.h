/*
 * Takes the place of a device context in drawing tests: calls that draw or change state append a
 * line to calls, in call order, and paint nothing. Tests search those lines or parse them back
 * into points. Queries return fixed or remembered values and leave no line.
 */
#pragma once
// A canvas that records every call as a line of text, positions as the shortest decimal.

#include "mfc/Canvas.h"

#include <QStringList>

class RecordingDC final : public mfc::CDC {
public:
    bool SelectPen(const QColor& colour, int width) override
    {
        colour_ = colour;
        calls << QString("pen %1,%2,%3 %4").arg(colour.red()).arg(colour.green()).arg(colour.blue()).arg(width);
        return true;
    }
    QColor GetPenColour() const override { return colour_; }
    void MoveTo(double x, double y) override { calls << "move " + n(x) + " " + n(y); }
    void LineTo(double x, double y) override { calls << "line " + n(x) + " " + n(y); }
    // Returns the mode set before, OPAQUE at first, so code that restores the background mode
    // afterwards works here too.
    int SetBkMode(int mode) override
    {
        calls << QString("bk %1").arg(mode);
        const int previous = bkMode_;
        bkMode_ = mode;
        return previous;
    }
    void TextOut(double x, double y, const QString& text, int height, int escapement, const QString& face) override
    {
        calls << QString("text %1 %2 '%3' %4 %5 %6").arg(n(x), n(y), text).arg(height).arg(escapement).arg(face);
    }
    void SetWindowOrg(int x, int y) override { calls << QString("origin %1 %2").arg(x).arg(y); }
    void SetViewportOrg(int x, int y) override { calls << QString("viewport %1 %2").arg(x).arg(y); }
    void IntersectClipRect(const QRect& r) override
    {
        calls << QString("clip %1 %2 %3 %4").arg(r.left()).arg(r.top()).arg(r.width()).arg(r.height());
    }
    QRect GetClipBox() const override { return QRect(0, 0, 500, 400); }
    int LogPixelsY() const override { return 96; }

    QStringList calls;

private:
    // With 17 significant digits the text reads back as the same double; a whole number such as
    // 120 has no decimal point.
    static QString n(double v) { return QString::number(v, 'g', 17); }
    QColor colour_ = Qt::black;
    int bkMode_ = mfc::OPAQUE;
};
