#pragma once
// TfrmHider: moves items between a visible and a hidden list. The main window keeps its hidden
// source formats, destination formats and coordinate-system groups with it, each hidden key
// written as "|" + key + "|".

#include "vcl/Classes.h"
#include "vcl/Forms.h"

class QListWidget;
class QPushButton;

// True when Key is one of the keys of a hidden list; only a whole key between bars matches.
bool IsHiddenKey(const QString& Hidden, const QString& Key);
// The hidden list of the items HiddenItems names: each item's position in Items gives its key.
QString HiddenListOf(const QStringList& HiddenItems, const vcl::TStringList& Keys, const vcl::TStringList& Items);

class TfrmHider : public vcl::TForm {
public:
    explicit TfrmHider(QWidget* owner = nullptr);

    QListWidget* VisibleItems = nullptr;
    QListWidget* HiddenItems = nullptr;
    QPushButton* MakeHidden = nullptr;
    QPushButton* MakeVisible = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* Cancel = nullptr;

    // Items[i] is the display text of Keys[i]. True, with Hidden rewritten, after OK.
    bool RunForm(QString& Hidden, const QString& Caption, const vcl::TStringList& Keys,
                 const vcl::TStringList& Items);

    void MakeHiddenClick();
    void MakeVisibleClick();
    void VisibleItemsClick();
    void HiddenItemsClick();
    void OKButtonClick();
    void CancelClick();

private:
    void createControls();
};
