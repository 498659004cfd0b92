#pragma once
// TCheckBox95: a check box whose caption and box can be placed. The toolkit draws check boxes
// itself, so the placement maps onto its layout direction and alignment; the properties keep the
// values the forms give them.

#include <QCheckBox>

enum TAlignment { taLeftJustify, taRightJustify, taCenter };
enum TVerticalAlignment { vaTop, vaBottom, vaCenter };

class TCheckBox95 : public QCheckBox {
public:
    explicit TCheckBox95(const QString& caption = QString(), QWidget* parent = nullptr);

    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment alignment);
    // taRightJustify puts the box to the right of the caption.
    TAlignment AlignmentBtn() const { return alignmentBtn_; }
    void SetAlignmentBtn(TAlignment alignment);
    bool LikePushButton() const { return likePushButton_; }
    void SetLikePushButton(bool like);
    TVerticalAlignment VerticalAlignment() const { return verticalAlignment_; }
    void SetVerticalAlignment(TVerticalAlignment alignment);
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool wrap);

private:
    void applyStyle();

    TAlignment alignment_ = taLeftJustify;
    TAlignment alignmentBtn_ = taLeftJustify;
    bool likePushButton_ = false;
    TVerticalAlignment verticalAlignment_ = vaTop;
    bool wordWrap_ = false;
};
