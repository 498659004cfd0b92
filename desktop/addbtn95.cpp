/*
 * Each setter stores its value and calls applyStyle, which sets the whole look again from the
 * stored fields, so the setters can be called in any order.
 */
#include "addbtn95.h"

TCheckBox95::TCheckBox95(const QString& caption, QWidget* parent) : QCheckBox(caption, parent)
{
    applyStyle();
}

void TCheckBox95::SetAlignment(TAlignment alignment)
{
    alignment_ = alignment;
    applyStyle();
}

void TCheckBox95::SetAlignmentBtn(TAlignment alignment)
{
    alignmentBtn_ = alignment;
    applyStyle();
}

void TCheckBox95::SetLikePushButton(bool like)
{
    likePushButton_ = like;
    applyStyle();
}

void TCheckBox95::SetVerticalAlignment(TVerticalAlignment alignment)
{
    verticalAlignment_ = alignment;
    applyStyle();
}

void TCheckBox95::SetWordWrap(bool wrap)
{
    wordWrap_ = wrap;
    applyStyle();
}

void TCheckBox95::applyStyle()
{
    // Only taRightJustify reverses the direction; taCenter is treated like taLeftJustify and
    // leaves the box on the left.
    setLayoutDirection(alignmentBtn_ == taRightJustify ? Qt::RightToLeft : Qt::LeftToRight);
    // A push-like box shows its state as a sunken frame.
    setStyleSheet(likePushButton_ ? "QCheckBox { border: 1px outset gray; padding: 2px; }" : QString());
    updateGeometry();
}
