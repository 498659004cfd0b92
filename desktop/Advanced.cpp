/*
 * Turns the fields of a tabbed dialog into a text of "@Name(arguments)" calls. RunForm presets the
 * fields from the state in AdvancedUnit and shows the dialog. A click on OK runs buildAll on a
 * copy of that state, and only if no builder fails is the copy stored and the dialog closed.
 * RunForm then runs buildAll a second time, on the same fields, to get the text for its caller.
 * The builders share one pattern: read the fields, warn and return false on bad input, otherwise
 * store the values and give a call or an empty string.
 */
#include "Advanced.h"

#include "FlEdit.h"
#include "Xlatedlg.h"

#include "vcl/Dialogs.h"
#include "vcl/SysUtils.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace vcl;

AdvancedState& AdvancedUnit()
{
    static AdvancedState state;
    return state;
}

void ResetAdvancedUnit()
{
    AdvancedUnit() = AdvancedState{};
}

void InstallFunctionBuilder()
{
    // A new form is made for each call and destroyed on return, so the values of the last OK
    // survive only in AdvancedUnit.
    SetFunctionBuilder([](QWidget* owner, QString& functions) {
        TfrmAdvanced form(owner);
        return form.RunForm(functions);
    });
}

namespace {

// Just below the largest finite double, so a field with the default range is in practice
// unlimited.
constexpr long double hugeValue = 1.7E308L;

// The constant false lets a builder show its message and fail in one statement, "return
// warn(...)".
bool warn(const QString& text)
{
    MessageDlg(text, TMsgDlgType::mtWarning, mbOK);
    return false;
}

// The calls are put together from this text and not from the parsed number, so the digits stay as
// they stand in the field.
QString textOf(const QLineEdit* field)
{
    return field->text().trimmed();
}

// The field's trimmed text as a number; false when it is none.
bool numberOf(const QLineEdit* field, long double& value)
{
    return TryStrToFloat(textOf(field), value);
}

// Each field as a number, in order; false at the first that is none.
bool numbersOf(std::initializer_list<const QLineEdit*> fields, long double* values)
{
    // On failure the values before the bad field are already written and the rest are not, so a
    // caller must not read the array after false.
    for (const QLineEdit* field : fields)
        if (!numberOf(field, *values++))
            return false;
    return true;
}

// For example, "Offset" with 1, 2 and 0 gives "@Offset(1,2,0)".
QString callOf(const QString& name, std::initializer_list<QString> arguments)
{
    return "@" + name + "(" + QStringList(arguments).join(",") + ")";
}

TFloatEdit* newField(QWidget* parent, const QString& name, long double min = -hugeValue, long double max = hugeValue,
                     int digits = 15)
{
    auto* field = new TFloatEdit(parent);
    field->setObjectName(name);
    field->SetMin(min);
    field->SetMax(max);
    field->SetDigits(digits);
    return field;
}

// A button's id is its position in the list. The same number is stored in AdvancedState and tested
// by the builders, so reordering the items changes their meaning.
QButtonGroup* newRadioGroup(QWidget* page, QVBoxLayout* layout, const QString& title, const QStringList& items)
{
    auto* box = new QGroupBox(title, page);
    auto* boxLayout = new QVBoxLayout(box);
    auto* group = new QButtonGroup(page);
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items[i], box);
        group->addButton(button, i);
        boxLayout->addWidget(button);
    }
    layout->addWidget(box);
    return group;
}

// The six fields of an equations page, named Prefix + "A" to Prefix + "F".
void newSix(QWidget* page, const QString& prefix, std::initializer_list<TFloatEdit**> fields)
{
    // The letter advances with each field, so the list must be given in the order A to F.
    char letter = 'A';
    for (TFloatEdit** field : fields)
        *field = newField(page, prefix + letter++);
}

// A page whose fields stand in rows of caption, field and an optional unit text.
QWidget* newFieldPage(QTabWidget* tabs, const QString& title, QVBoxLayout*& layout)
{
    auto* page = new QWidget(tabs);
    layout = new QVBoxLayout(page);
    tabs->addTab(page, title);
    return page;
}

// The row is a widget of its own, named after its field + "Row", so that it can be hidden whole.
void addRow(QWidget* page, QVBoxLayout* layout, const QString& caption, QWidget* field, const QString& unit = {})
{
    auto* holder = new QWidget(page);
    // GeneralizationMethodClick finds the row by this name, so the field must have its object name
    // before it is added.
    holder->setObjectName(field->objectName() + "Row");
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new QLabel(caption, holder));
    row->addWidget(field);
    if (!unit.isEmpty())
        row->addWidget(new QLabel(unit, holder));
    layout->addWidget(holder);
}

// The six-parameter pages: X' = A X + B Y + C and Y' = D X + E Y + F (the Helmert page writes "--").
void addEquations(QWidget* page, QVBoxLayout* layout, TFloatEdit* const (&f)[6], const QString& minus)
{
    auto* grid = new QGridLayout;
    const QStringList first = {"X' =", "X " + minus, "Y +", ""};
    const QStringList second = {"Y' =", "X +", "Y +", ""};
    // Each term takes two grid columns, the caption at 2 * column and the field next to it. Fields
    // 0 to 2 fill the upper equation and 3 to 5 the lower, so f[4] lands in row 1, grid column 3.
    for (int column = 0; column < 3; ++column) {
        grid->addWidget(new QLabel(first[column], page), 0, 2 * column);
        grid->addWidget(f[column], 0, 2 * column + 1);
        grid->addWidget(new QLabel(second[column], page), 1, 2 * column);
        grid->addWidget(f[column + 3], 1, 2 * column + 1);
    }
    layout->addLayout(grid);
}

} // namespace

TfrmAdvanced::TfrmAdvanced(QWidget* owner) : TForm(owner)
{
    setObjectName("frmAdvanced");
    setWindowTitle("Function Builder");
    createControls();
}

void TfrmAdvanced::createControls()
{
    PageControl = new QTabWidget(this);
    PageControl->setObjectName("PageControl");
    // Each newFieldPage call points this at the new page's layout, so a page's rows must be added
    // before the next page is made.
    QVBoxLayout* layout = nullptr;

    QWidget* page = newFieldPage(PageControl, "Add Vertices", layout);
    AddVerticesAxis =
        newRadioGroup(page, layout, "Add Vertices Along:", {"Feature Segments", "X Axis Only", "Y Axis Only"});
    Interval = newField(page, "Interval", 0);
    addRow(page, layout, "Interval:", Interval, "Ground Units");

    page = newFieldPage(PageControl, "Affine", layout);
    newSix(page, "Affine", {&AffineA, &AffineB, &AffineC, &AffineD, &AffineE, &AffineF});
    addEquations(page, layout, {AffineA, AffineB, AffineC, AffineD, AffineE, AffineF}, "+");

    page = newFieldPage(PageControl, "Count", layout);
    CountAttribute = new QLineEdit(page);
    CountAttribute->setObjectName("CountAttribute");
    addRow(page, layout, "Attribute Name:", CountAttribute);

    page = newFieldPage(PageControl, "Generalize", layout);
    GeneralizationMethod = newRadioGroup(page, layout, "Generalization Method", {"None", "Deveau", "Douglas"});
    Tolerance = newField(page, "Tolerance", 0);
    NumWedges = newField(page, "NumWedges", 1, 30, 0);
    NumWedges->setMaxLength(3);
    BluntingAngle = newField(page, "BluntingAngle", 0, 180);
    addRow(page, layout, "Tolerance:", Tolerance);
    addRow(page, layout, "Number of Wedges:", NumWedges);
    addRow(page, layout, "Blunting Angle:", BluntingAngle, "Degrees");

    page = newFieldPage(PageControl, "Helmert", layout);
    newSix(page, "Helmert", {&HelmertA, &HelmertB, &HelmertC, &HelmertD, &HelmertE, &HelmertF});
    // D and E cannot be typed into: they repeat B and A through HelmertBChange and HelmertAChange.
    HelmertD->setEnabled(false);
    HelmertE->setEnabled(false);
    addEquations(page, layout, {HelmertA, HelmertB, HelmertC, HelmertD, HelmertE, HelmertF}, "--");

    page = newFieldPage(PageControl, "Offset", layout);
    XOffset = newField(page, "XOffset");
    YOffset = newField(page, "YOffset");
    ZOffset = newField(page, "ZOffset");
    addRow(page, layout, "X Offset:", XOffset);
    addRow(page, layout, "Y Offset:", YOffset);
    addRow(page, layout, "Z Offset:", ZOffset);

    page = newFieldPage(PageControl, "Rotate", layout);
    RotationAngle = newField(page, "RotationAngle", -360, 360);
    XRotationPoint = newField(page, "XRotationPoint");
    YRotationPoint = newField(page, "YRotationPoint");
    addRow(page, layout, "Rotation Angle:", RotationAngle, "Degrees");
    addRow(page, layout, "X Rotation Point:", XRotationPoint);
    addRow(page, layout, "Y Rotation Point:", YRotationPoint);

    page = newFieldPage(PageControl, "Scale", layout);
    XScale = newField(page, "XScale");
    YScale = newField(page, "YScale");
    ZScale = newField(page, "ZScale");
    addRow(page, layout, "X Scale Factor:", XScale);
    addRow(page, layout, "Y Scale Factor:", YScale);
    addRow(page, layout, "Z Scale Factor:", ZScale);

    btnOkay = new QPushButton("OK", this);
    btnOkay->setObjectName("btnOkay");
    Cancel = new QPushButton("Cancel", this);
    Cancel->setObjectName("Cancel");
    auto* main = new QVBoxLayout(this);
    main->addWidget(PageControl);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOkay);
    buttons->addWidget(Cancel);
    main->addLayout(buttons);

    connect(btnOkay, &QPushButton::clicked, this, [this] { btnOkayClick(); });
    connect(Cancel, &QPushButton::clicked, this, [this] { CancelClick(); });
    connect(GeneralizationMethod, &QButtonGroup::idClicked, this, [this] { GeneralizationMethodClick(); });
    // textChanged also fires when a program sets the text, unlike idClicked above, which needs a
    // click by the user.
    connect(HelmertA, &QLineEdit::textChanged, this, [this] { HelmertAChange(); });
    connect(HelmertB, &QLineEdit::textChanged, this, [this] { HelmertBChange(); });
}

void TfrmAdvanced::loadControls(const AdvancedState& v)
{
    // The stored number must be the id of an existing button, 0 to 2, because button() returns
    // null for an unknown id.
    GeneralizationMethod->button(v.GeneralizationMethod)->setChecked(true);
    BluntingAngle->SetValue(v.BluntingAngle);
    Tolerance->SetValue(v.Tolerance);
    NumWedges->SetValue(v.NumWedges);
    // Checking a button from code does not emit idClicked, so the rows are shown or hidden by a
    // direct call.
    GeneralizationMethodClick();
    AddVerticesAxis->button(v.AddVerticesAxis)->setChecked(true);
    Interval->SetValue(v.Interval);
    XScale->SetValue(v.Scale[0]);
    YScale->SetValue(v.Scale[1]);
    ZScale->SetValue(v.Scale[2]);
    XOffset->SetValue(v.Offset[0]);
    YOffset->SetValue(v.Offset[1]);
    ZOffset->SetValue(v.Offset[2]);
    RotationAngle->SetValue(v.RotationAngle);
    XRotationPoint->SetValue(v.XRotationPoint);
    YRotationPoint->SetValue(v.YRotationPoint);
    TFloatEdit* affine[6] = {AffineA, AffineB, AffineC, AffineD, AffineE, AffineF};
    for (int i = 0; i < 6; ++i)
        affine[i]->SetValue(v.Affine[i]);
    HelmertA->SetValue(v.HelmertA);
    HelmertB->SetValue(v.HelmertB);
    HelmertC->SetValue(v.HelmertC);
    // The state holds no D or E, so they are filled from B and A.
    HelmertD->SetValue(v.HelmertB);
    HelmertE->SetValue(v.HelmertA);
    HelmertF->SetValue(v.HelmertF);
    CountAttribute->setText(v.CountAttribute);
}

bool TfrmAdvanced::RunForm(QString& Functions)
{
    loadControls(AdvancedUnit());
    if (ShowModal() != mrOk)
        return false;
    // btnOkayClick has already stored the values; this copy is discarded, and the second pass is
    // made only for the text.
    AdvancedState values = AdvancedUnit();
    return buildAll(values, Functions);
}

bool TfrmAdvanced::buildAll(AdvancedState& Values, QString& Functions)
{
    QString generalize, scale, addVertices, offset, affine, helmert, count, rotate;
    // The chain stops at the first failure, so the user sees one warning at a time, and Functions
    // keeps its old text until the whole chain has succeeded.
    if (!(buildGeneralize(Values, generalize) && buildScale(Values, scale) &&
          buildAddVertices(Values, addVertices) && buildOffset(Values, offset) && buildAffine(Values, affine) &&
          buildHelmert(Values, helmert) && buildCount(Values, count) && buildRotate(Values, rotate)))
        return false;
    Functions.clear();
    // The calls are joined in the order of the tabs, which differs from the order of checking. An
    // interval of 5 along the X axis with offsets 1, 2 and 0, and the rest neutral, gives
    // "@AddVertices(x,5) @Offset(1,2,0) ".
    for (const QString& call : {addVertices, affine, count, generalize, helmert, offset, rotate, scale})
        if (!call.isEmpty())
            Functions += call + " ";
    return true;
}

bool TfrmAdvanced::buildGeneralize(AdvancedState& Values, QString& Call)
{
    Call.clear();
    const int method = GeneralizationMethod->checkedId();
    // checkedId() is -1 when no button is checked, which counts as None here. The numbers are then
    // not read, so the remembered tolerance, wedges and angle stay as they were.
    if (method <= 0) {
        Values.GeneralizationMethod = 0;
        return true;
    }
    const QString failure = "An invalid value is specified for the Generalization %1 field";
    long double tolerance = 0, wedges = 0, angle = 0;
    if (!numberOf(Tolerance, tolerance))
        return warn(failure.arg("Tolerance"));
    // Only Deveau reads the wedges and the angle. Douglas leaves their remembered values alone,
    // and whatever stands in those hidden fields cannot make it fail.
    if (method == 1) {
        if (!numberOf(NumWedges, wedges))
            return warn(failure.arg("Number of Wedges"));
        if (!numberOf(BluntingAngle, angle))
            return warn(failure.arg("Blunting Angle"));
        // Fields holding 10, 1 and 110 give "@Generalize(Deveau,10,1,110)"; Douglas with the same
        // tolerance gives "@Generalize(Douglas,10)".
        Call = callOf("Generalize", {"Deveau", textOf(Tolerance), textOf(NumWedges), textOf(BluntingAngle)});
        Values.NumWedges = wedges;
        Values.BluntingAngle = angle;
    } else {
        Call = callOf("Generalize", {"Douglas", textOf(Tolerance)});
    }
    // Reached only after the fields in use have parsed, so a warning leaves Values without a
    // half-made change.
    Values.GeneralizationMethod = method;
    Values.Tolerance = tolerance;
    return true;
}

bool TfrmAdvanced::buildAddVertices(AdvancedState& Values, QString& Call)
{
    Call.clear();
    long double interval = 0;
    if (!numberOf(Interval, interval))
        return warn("An invalid value is specified the AddVertices Interval ");
    // With no button checked the id is -1; raising it to 0 keeps the index into the three axis
    // names valid.
    const int axis = std::max(0, AddVerticesAxis->checkedId());
    // An interval of 0 means no call, but the axis and the interval are still stored for the next
    // opening.
    if (interval > 0)
        Call = callOf("AddVertices", {QStringList{"xy", "x", "y"}[axis], Interval->text()});
    Values.AddVerticesAxis = axis;
    Values.Interval = interval;
    return true;
}

namespace {

// A tab of three fields whose call is Name(x,y,z) unless all three hold the neutral value.
bool buildXyz(const QLineEdit* x, const QLineEdit* y, const QLineEdit* z, long double neutral, const QString& name,
              const QString& failure, long double (&store)[3], QString& Call)
{
    Call.clear();
    long double v[3];
    if (!numbersOf({x, y, z}, v))
        return warn(failure);
    // One value off neutral is enough to write all three: scales 1, 1 and 2 give "@Scale(1,1,2)".
    // The numbers are compared, not the texts, so "1.0" is as neutral as "1".
    if (v[0] != neutral || v[1] != neutral || v[2] != neutral)
        Call = callOf(name, {textOf(x), textOf(y), textOf(z)});
    // Neutral values are stored too; otherwise a tab set back to neutral would show its old
    // numbers again.
    std::copy(v, v + 3, store);
    return true;
}

} // namespace

bool TfrmAdvanced::buildScale(AdvancedState& Values, QString& Call)
{
    // The neutral value is 1 because a factor of 1 leaves a coordinate unchanged; for an offset it
    // is 0.
    return buildXyz(XScale, YScale, ZScale, 1, "Scale", "An invalid value is specified for a Scale Parameter",
                    Values.Scale, Call);
}

bool TfrmAdvanced::buildOffset(AdvancedState& Values, QString& Call)
{
    return buildXyz(XOffset, YOffset, ZOffset, 0, "Offset", "An invalid value is specified for an Offset Parameter",
                    Values.Offset, Call);
}

bool TfrmAdvanced::buildRotate(AdvancedState& Values, QString& Call)
{
    Call.clear();
    long double v[3];
    if (!numbersOf({RotationAngle, XRotationPoint, YRotationPoint}, v))
        return warn("An invalid value is specified for a Rotation Parameter");
    // A turn by 0 moves nothing whatever the point, so the angle alone decides. An angle of 90
    // about 100, 200 gives "@Rotate2D(90,100,200)"; with angle 0 the point is only remembered.
    if (v[0] != 0)
        Call = callOf("Rotate2D", {textOf(RotationAngle), textOf(XRotationPoint), textOf(YRotationPoint)});
    Values.RotationAngle = v[0];
    Values.XRotationPoint = v[1];
    Values.YRotationPoint = v[2];
    return true;
}

namespace {

bool isNeutralAffine(const long double (&v)[6])
{
    // These are the coefficients of X' = X and Y' = Y, the transformation that changes nothing.
    return v[0] == 1 && v[1] == 0 && v[2] == 0 && v[3] == 0 && v[4] == 1 && v[5] == 0;
}

} // namespace

bool TfrmAdvanced::buildAffine(AdvancedState& Values, QString& Call)
{
    Call.clear();
    long double v[6];
    if (!numbersOf({AffineA, AffineB, AffineC, AffineD, AffineE, AffineF}, v))
        return warn("An invalid value is specified for an Affine Parameter");
    // A pure shift passes the test for zero because A and E are 1: 1, 0, 10, 0, 1, 20 gives
    // "@Affine(1,0,10,0,1,20)".
    if (!isNeutralAffine(v)) {
        if (v[0] == 0 || v[4] == 0)
            return warn("Affine \"A\" parameter and Affine \"E\" parameter must both be non-zero");
        Call = callOf("Affine", {textOf(AffineA), textOf(AffineB), textOf(AffineC), textOf(AffineD),
                                 textOf(AffineE), textOf(AffineF)});
    }
    std::copy(v, v + 6, Values.Affine);
    return true;
}

bool TfrmAdvanced::buildHelmert(AdvancedState& Values, QString& Call)
{
    Call.clear();
    long double v[6];
    if (!numbersOf({HelmertA, HelmertB, HelmertC, HelmertD, HelmertE, HelmertF}, v))
        return warn("An invalid value is specified for a Helmert Parameter");
    // The affine test serves here because D repeats B and E repeats A: the tab is neutral at A = 1
    // and B, C and F = 0. For the same reason testing A for zero below also covers E.
    if (!isNeutralAffine(v)) {
        if (v[0] == 0)
            return warn("Helmert \"A\" parameter must be non-zero");
        // The call takes -B: the field shows it in its own format for a moment, then B again.
        const QString b = HelmertB->text();
        // With signals held, HelmertBChange does not copy the negated value into D, which must go
        // into the call as plain B. The previous blocking state is put back afterwards.
        const bool blocked = HelmertB->blockSignals(true);
        HelmertB->SetValue(-v[1]);
        const QString minusB = textOf(HelmertB);
        HelmertB->setText(b);
        HelmertB->blockSignals(blocked);
        // The engine gets an Affine call with the sign of B turned: A = 2, B = 3, C = 10 and F =
        // 20 give "@Affine(2,-3,10,3,2,20)".
        Call = callOf("Affine", {textOf(HelmertA), minusB, textOf(HelmertC), textOf(HelmertD), textOf(HelmertE),
                                 textOf(HelmertF)});
    }
    Values.HelmertA = v[0];
    Values.HelmertB = v[1];
    Values.HelmertC = v[2];
    Values.HelmertF = v[5];
    return true;
}

bool TfrmAdvanced::buildCount(AdvancedState& Values, QString& Call)
{
    Call.clear();
    const QString name = textOf(CountAttribute);
    // The name stands inside the engine's quoted text: a quote or backslash would end or escape it.
    if (name.contains('"') || name.contains('\\'))
        return warn("An invalid value is specified for Count Parameter");
    // The inner quotes are written with a backslash because they stand inside a quoted argument:
    // ROAD gives @Count("Attribute \"ROAD\" -- value \"&ROAD\""). An empty name gives no call.
    if (!name.isEmpty())
        Call = "@Count(\"Attribute \\\"" + name + "\\\" -- value \\\"&" + name + "\\\"\")";
    Values.CountAttribute = name;
    return true;
}

void TfrmAdvanced::btnOkayClick()
{
    // The builders change this copy. If one fails, the dialog stays open for a correction and the
    // stored state is untouched, even where earlier builders had succeeded.
    AdvancedState values = AdvancedUnit();
    QString functions;
    if (!buildAll(values, functions))
        return;
    AdvancedUnit() = values;
    SetModalResult(mrOk);
}

void TfrmAdvanced::CancelClick()
{
    // Nothing is stored, so the next opening shows the values of the last OK.
    SetModalResult(mrCancel);
}

void TfrmAdvanced::GeneralizationMethodClick()
{
    const int method = GeneralizationMethod->checkedId();
    for (TFloatEdit* field : {Tolerance, NumWedges, BluntingAngle}) {
        // Deveau (1) uses all three fields, Douglas (2) only the tolerance; None, or no checked
        // button, uses none of them.
        const bool used = method == 1 || (method == 2 && field == Tolerance);
        field->setEnabled(used);
        // Hiding the holder takes the caption and the unit text away together with the field.
        if (auto* row = findChild<QWidget*>(field->objectName() + "Row"))
            row->setVisible(used);
    }
}

void TfrmAdvanced::HelmertAChange()
{
    // The text is copied as typed, including half-typed numbers; whether it is a number is decided
    // in buildHelmert.
    HelmertE->setText(HelmertA->text());
}

void TfrmAdvanced::HelmertBChange()
{
    HelmertD->setText(HelmertB->text());
}
