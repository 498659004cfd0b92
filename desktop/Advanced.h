#pragma once
// TfrmAdvanced ("Function Builder"): builds the Translate dialog's processing-functions text, one
// engine function call per tab, from the values the user gives. The values are remembered for the
// life of the process and preset the next opening.

#include "vcl/Forms.h"

#include <QString>

class QLineEdit;
class QPushButton;
class QRadioButton;
class QButtonGroup;
class QTabWidget;
class TFloatEdit;

// The function builder's unit variables, stored only by a successful OK.
struct AdvancedState {
    int AddVerticesAxis = 0; // 0 feature segments, 1 X axis only, 2 Y axis only
    long double Interval = 0;
    long double Affine[6] = {1, 0, 0, 0, 1, 0};
    QString CountAttribute;
    int GeneralizationMethod = 0; // 0 None, 1 Deveau, 2 Douglas
    long double Tolerance = 10;
    long double NumWedges = 1;
    long double BluntingAngle = 110;
    long double HelmertA = 1, HelmertB = 0, HelmertC = 0, HelmertF = 0;
    long double Offset[3] = {0, 0, 0};
    long double RotationAngle = 0, XRotationPoint = 0, YRotationPoint = 0;
    long double Scale[3] = {1, 1, 1};
};

AdvancedState& AdvancedUnit();
// Back to the state at program start (for tests).
void ResetAdvancedUnit();
// Links the function builder to the Translate dialog's Functions button.
void InstallFunctionBuilder();

class TfrmAdvanced : public vcl::TForm {
public:
    explicit TfrmAdvanced(QWidget* owner = nullptr);

    QTabWidget* PageControl = nullptr;
    QButtonGroup* AddVerticesAxis = nullptr;
    TFloatEdit* Interval = nullptr;
    TFloatEdit *AffineA = nullptr, *AffineB = nullptr, *AffineC = nullptr, *AffineD = nullptr,
               *AffineE = nullptr, *AffineF = nullptr;
    QLineEdit* CountAttribute = nullptr;
    QButtonGroup* GeneralizationMethod = nullptr;
    TFloatEdit* Tolerance = nullptr;
    TFloatEdit* NumWedges = nullptr;
    TFloatEdit* BluntingAngle = nullptr;
    TFloatEdit *HelmertA = nullptr, *HelmertB = nullptr, *HelmertC = nullptr, *HelmertD = nullptr,
               *HelmertE = nullptr, *HelmertF = nullptr;
    TFloatEdit *XOffset = nullptr, *YOffset = nullptr, *ZOffset = nullptr;
    TFloatEdit *RotationAngle = nullptr, *XRotationPoint = nullptr, *YRotationPoint = nullptr;
    TFloatEdit *XScale = nullptr, *YScale = nullptr, *ZScale = nullptr;
    QPushButton* btnOkay = nullptr;
    QPushButton* Cancel = nullptr;

    // True with the functions text (each call followed by a blank) when the dialog closed with OK.
    bool RunForm(QString& Functions);

    void btnOkayClick();
    void CancelClick();
    void GeneralizationMethodClick();
    void HelmertAChange();
    void HelmertBChange();

private:
    // A builder checks its tab's fields into Values and gives its call ("" at neutral values); false
    // after its warning box.
    bool buildGeneralize(AdvancedState& Values, QString& Call);
    bool buildAddVertices(AdvancedState& Values, QString& Call);
    bool buildScale(AdvancedState& Values, QString& Call);
    bool buildOffset(AdvancedState& Values, QString& Call);
    bool buildRotate(AdvancedState& Values, QString& Call);
    bool buildAffine(AdvancedState& Values, QString& Call);
    bool buildHelmert(AdvancedState& Values, QString& Call);
    bool buildCount(AdvancedState& Values, QString& Call);
    // Every builder in the order of OK; the calls in the order of the functions text.
    bool buildAll(AdvancedState& Values, QString& Functions);
    void loadControls(const AdvancedState& Values);
    void createControls();
};
