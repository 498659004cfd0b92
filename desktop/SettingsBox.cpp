/*
 * Turns a table of settings into a dialog and its stored values into macros. The constructor makes
 * one control for each setting, and the kind of pointer in Store decides the control, how values
 * move and how they are written as text. EditSettings loads the controls from the variables, shows
 * the box and stores them back after OK; ValidateSettings, AddMacros and AddIdentifiers work on
 * the stored variables alone and need no showing. A registry maps a side and a short name to the
 * function that creates the box, with an empty base box as the fallback.
 */
#include "SettingsBox.h"

#include "FlEdit.h"
#include "FormParts.h"
#include "Tsmcode.h"

#include "vcl/Dialogs.h"
#include "vcl/SysUtils.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <stdexcept>

using namespace vcl;

namespace {

// A radio group: one choice among its items, read and set by position.
class TRadioGroup : public QGroupBox {
public:
    // Each button's id is its position in items, which is why the checked id can serve as the
    // index.
    TRadioGroup(const QString& name, const QString& caption, const QStringList& items, QWidget* parent)
        : QGroupBox(caption, parent)
    {
        setObjectName(name);
        auto* layout = new QVBoxLayout(this);
        for (int i = 0; i < items.size(); ++i) {
            auto* button = new QRadioButton(items[i], this);
            button->setObjectName(objectName() + QString::number(i));
            group_.addButton(button, i);
            layout->addWidget(button);
        }
    }
    // Gives -1 when no button is checked.
    int ItemIndex() const { return group_.checkedId(); }
    void SetItemIndex(int index)
    {
        if (QAbstractButton* button = group_.button(index)) {
            button->setChecked(true);
            return;
        }
        // No item: every button cleared.
        group_.setExclusive(false);
        // An exclusive group refuses to uncheck its checked button, so exclusivity is lifted while
        // the buttons are cleared.
        for (QAbstractButton* b : group_.buttons())
            b->setChecked(false);
        group_.setExclusive(true);
    }
    QButtonGroup& Group() { return group_; }

private:
    QButtonGroup group_;
};

QString choiceValue(const TBoxSetting& setting, int index)
{
    // An index without a word gives an empty string. That covers -1 for no selection and a choice
    // that has no macro words at all, and a required setting then counts as missing.
    return index >= 0 && index < setting.MacroValues.size() ? setting.MacroValues[index] : QString();
}

QString switchValue(const TBoxSetting& setting, bool on)
{
    // The words are in the order off, on. With any number of words other than two, the answer is
    // "yes" or "no".
    return setting.MacroValues.size() == 2 ? setting.MacroValues[on ? 1 : 0] : YesNo(on);
}

// One setting between its control and its variable, either way.
void transfer(QWidget* control, QString* store, bool toControl)
{
    // The overloads are picked by the type of the store, and their unchecked casts rely on
    // makeControl having built the matching control. A text store may belong to a label, so that
    // is tested first.
    if (auto* label = qobject_cast<QLabel*>(control)) {
        toControl ? label->setText(*store) : void(*store = label->text());
        return;
    }
    auto* edit = static_cast<QLineEdit*>(control);
    toControl ? edit->setText(*store) : void(*store = edit->text());
}

void transfer(QWidget* control, QStringList* store, bool toControl)
{
    auto* memo = static_cast<TSMemo*>(control);
    if (!toControl) {
        *store = memo->Lines();
        return;
    }
    // Cleared first because the lines are added one at a time to what is there.
    memo->ClearLines();
    for (const QString& line : *store)
        memo->AddLine(line);
}

void transfer(QWidget* control, long double* store, bool toControl)
{
    auto* edit = static_cast<TFloatEdit*>(control);
    toControl ? edit->SetValue(*store) : void(*store = edit->Value());
}

void transfer(QWidget* control, int* store, bool toControl)
{
    // An integer store has either a drop-down list or a radio group, depending on Combo.
    if (auto* combo = qobject_cast<QComboBox*>(control)) {
        toControl ? combo->setCurrentIndex(*store) : void(*store = combo->currentIndex());
        return;
    }
    auto* group = static_cast<TRadioGroup*>(control);
    toControl ? group->SetItemIndex(*store) : void(*store = group->ItemIndex());
}

void transfer(QWidget* control, bool* store, bool toControl)
{
    auto* check = static_cast<QCheckBox*>(control);
    toControl ? check->setChecked(*store) : void(*store = check->isChecked());
}

// The width at which a window frame shows the whole title: the title in bold (as window frames
// commonly draw it) and room for the frame's icon and buttons.
int widthShowingTitle(const QWidget& window)
{
    QFont bold = window.font();
    bold.setBold(true);
    // Five title bar heights stand for the icon and buttons. With a bar of 24 pixels and a title
    // 200 wide, the result is 200 + 120 = 320.
    const int frameButtons = 5 * window.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window);
    return QFontMetrics(bold).horizontalAdvance(window.windowTitle()) + frameButtons;
}

std::vector<TBoxRegistration>& registry()
{
    // Filled with the built-in boxes on first use, so it does not matter when another source file
    // first asks for a box.
    static std::vector<TBoxRegistration> entries = BuiltInSettingsBoxes();
    return entries;
}

} // namespace

// ---- the base ----

TFormSettingsBox::TFormSettingsBox(QWidget* owner) : TForm(owner)
{
    setObjectName("FormSettingsBox");
}

void TFormSettingsBox::showEvent(QShowEvent* event)
{
    // A box sized by its controls alone can be narrower than its title, which the frame then cuts.
    if (const int wanted = widthShowingTitle(*this); width() < wanted)
        resize(wanted, height());
    TForm::showEvent(event);
}

// The defaults from here on make a box without settings usable as it is, which CreateSettingsBox
// relies on for names it does not find.
void TFormSettingsBox::EditSettings() {}

void TFormSettingsBox::SetDataset(const QString&) {}

bool TFormSettingsBox::GetDataset(QString&)
{
    // False tells the caller that the box has no dataset to offer.
    return false;
}

bool TFormSettingsBox::ValidateSettings()
{
    // Nothing to set means nothing can be missing.
    return true;
}

bool TFormSettingsBox::AddMacros(QString&, TStringList&, TStringList&, const QString&)
{
    return true;
}

void TFormSettingsBox::AddIdentifiers(TStringList&) {}

// ---- helpers ----

QString YesNo(bool Value)
{
    return Value ? "yes" : "no";
}

QString MacroNumber(long double Value)
{
    return FloatToStrGeneral(Value, 15);
}

long double EnvelopeMax(long double Minimum, long double Extent)
{
    // A minimum of -180 and an extent of 360 give 180.
    return Minimum + Extent;
}

void AppendMacro(TStringList& Prefixed, TStringList& Plain, const QString& Prefix, const QString& Suffix,
                 const QString& Value, TMacroLists Lists)
{
    // Both lists hold names and values in turn, so an entry must add its two strings together.
    // With prefix "SRC", suffix "_Scale" and value "100", Prefixed gets "SRC_Scale", "100" and
    // Plain gets "_Scale", "100". Any choice other than the two "only" ones fills both.
    if (Lists != TMacroLists::PlainOnly) {
        Prefixed.Add(Prefix + Suffix);
        Prefixed.Add(Value);
    }
    if (Lists != TMacroLists::PrefixedOnly) {
        Plain.Add(Suffix);
        Plain.Add(Value);
    }
}

// Each line gets a blank in front, the first included: "select *" and "from t" give " select *
// from t". No lines give an empty string, which a required setting reports as missing.
QString MemoValue(const QStringList& Lines)
{
    QString value;
    for (const QString& line : Lines)
        value += " " + line;
    return value;
}

void SplitIdentifiers(const QString& Text, TStringList& Identifiers)
{
    QString rest = Text;
    // "a:b" gives a and b, and "a::b" has an empty name in the middle. "a:" gives just a, because
    // nothing is left after the colon, and an empty text adds nothing.
    while (!rest.isEmpty()) {
        const qsizetype colon = rest.indexOf(':');
        if (colon < 0) {
            Identifiers.Add(rest);
            return;
        }
        Identifiers.Add(rest.left(colon));
        rest.remove(0, colon + 1);
    }
}

bool BrowseSettingFile(QString& Field, const QString& Filter, const QString& Title, bool Save, QWidget* Parent)
{
    std::unique_ptr<TOpenDialog> dialog = Save ? std::make_unique<TSaveDialog>() : std::make_unique<TOpenDialog>();
    dialog->Filter = Filter;
    dialog->Title = Title;
    // Field may name a folder or a file. If neither it nor its parent folder exists, the dialog
    // chooses where to start.
    if (DirectoryExists(Field))
        dialog->InitialDir = Field;
    else if (DirectoryExists(ExtractFileDir(Field)))
        dialog->InitialDir = ExtractFileDir(Field);
    dialog->Options = ofHideReadOnly | ofPathMustExist | (Save ? ofOverwritePrompt : ofFileMustExist);
    // On cancel, Field keeps its text.
    if (!dialog->Execute(Parent))
        return false;
    Field = dialog->FileName;
    return true;
}

// ---- settings of a table ----

TBoxSetting TBoxSetting::Text(QString name, QString caption, QString suffix, QString* store)
{
    TBoxSetting s;
    s.Name = std::move(name);
    s.Caption = std::move(caption);
    s.Suffix = std::move(suffix);
    s.Store = store;
    return s;
}

// Text fills the common parts, and Store is then replaced. The type Store holds matters more than
// its value: it selects the control, the transfer and the conversion to text.
TBoxSetting TBoxSetting::Number(QString name, QString caption, QString suffix, long double* store)
{
    TBoxSetting s = Text(std::move(name), std::move(caption), std::move(suffix), nullptr);
    s.Store = store;
    return s;
}

TBoxSetting TBoxSetting::Choice(QString name, QString caption, QString suffix, int* store, QStringList items,
                                QStringList macroValues)
{
    TBoxSetting s = Text(std::move(name), std::move(caption), std::move(suffix), nullptr);
    s.Store = store;
    // Items are what the user sees, and macroValues are the words written for them, matched by
    // position.
    s.Items = std::move(items);
    s.MacroValues = std::move(macroValues);
    return s;
}

TBoxSetting TBoxSetting::Switch(QString name, QString caption, QString suffix, bool* store, QStringList macroValues)
{
    TBoxSetting s = Text(std::move(name), std::move(caption), std::move(suffix), nullptr);
    s.Store = store;
    // Either empty, for yes and no, or two words in the order off, on.
    s.MacroValues = std::move(macroValues);
    return s;
}

TBoxSetting TBoxSetting::Memo(QString name, QString caption, QString suffix, QStringList* store)
{
    TBoxSetting s = Text(std::move(name), std::move(caption), std::move(suffix), nullptr);
    s.Store = store;
    return s;
}

// ---- the table box ----

TTableSettingsBox::TTableSettingsBox(QWidget* owner, TBoxTable table) : TFormSettingsBox(owner), table_(std::move(table))
{
    setWindowTitle(table_.Caption);
    auto* layout = new QVBoxLayout(this);
    fields_ = new QFormLayout;
    layout->addLayout(fields_);
    // Settings, controls_ and labels_ run in parallel, one entry for each setting, and are
    // searched by index. The signal handlers made here keep references to the elements, so
    // Settings must not grow, shrink or be reordered once the box is built.
    for (const TBoxSetting& setting : table_.Settings) {
        QWidget* control = makeControl(setting);
        controls_.push_back(control);
        addRow(setting, control);
    }
    // The empty first entry takes position 0, so OK and Cancel are at 1 and 2.
    const auto buttons = AddButtonRow(this, layout, {{}, {"OKButton", "OK"}, {"CancelButton", "Cancel"}});
    OKButton = buttons[1];
    CancelButton = buttons[2];
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, [this] { OKButtonClick(); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
    // A call from a constructor does not reach overrides in derived classes. With LoadOnCreate
    // off, the controls wait for a later LoadControls, such as the one in EditSettings.
    if (table_.LoadOnCreate)
        LoadControls();
}

void TTableSettingsBox::addRow(const TBoxSetting& setting, QWidget* control)
{
    QFormLayout* fields = fields_;
    if (!setting.Group.isEmpty()) {
        // A new frame starts whenever the group differs from that of the row before, so the
        // settings of a group must be adjacent. The order A, B, A gives three frames, and so would
        // a row without a group between two of A split them.
        if (setting.Group != group_) {
            auto* box = new QGroupBox(setting.Group, this);
            groupFields_ = new QFormLayout(box);
            fields_->addRow(box);
        }
        fields = groupFields_;
    }
    group_ = setting.Group;

    QWidget* field = control;
    // The control and its button share one row. If a setting has both a file browse and a button
    // of its own, the file browse wins.
    if (setting.Browse || !setting.Button.Name.isEmpty()) {
        field = new QWidget(this);
        auto* row = new QHBoxLayout(field);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(control);
        auto* button = new QToolButton(field);
        row->addWidget(button);
        if (setting.Browse) {
            button->setObjectName(setting.BrowseName.isEmpty() ? setting.Name + "Browse" : setting.BrowseName);
            button->setToolTip(setting.BrowseHint);
            button->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
            // A file browse needs a setting shown as a line edit, since the cast is not tested.
            auto* edit = static_cast<QLineEdit*>(control);
            connect(button, &QToolButton::clicked, this, [this, edit, &setting] {
                QString text = edit->text();
                if (BrowseSettingFile(text, setting.BrowseFilter, setting.BrowseTitle, setting.BrowseSave, this))
                    edit->setText(text);
            });
        } else {
            button->setObjectName(setting.Button.Name);
            button->setText("...");
            button->setToolTip(setting.Button.Hint);
            connect(button, &QToolButton::clicked, this, [this, &setting] { setting.Button.Click(*this); });
        }
    }
    // Radio groups and check boxes show their caption themselves. A drop-down list also stores an
    // integer but has no caption of its own, hence the test of Combo below.
    const bool labelled = !std::holds_alternative<int*>(setting.Store) && !std::holds_alternative<bool*>(setting.Store);
    if (labelled || setting.Combo) {
        auto* label = new QLabel(setting.Caption, this);
        label->setObjectName(setting.Name + "Label");
        labels_.push_back(label);
        fields->addRow(label, field);
    } else {
        // The empty entry keeps labels_ in step with controls_.
        labels_.push_back(nullptr);
        fields->addRow(field);
    }
}

QWidget* TTableSettingsBox::makeControl(const TBoxSetting& setting)
{
    QWidget* control = nullptr;
    if (std::holds_alternative<QString*>(setting.Store) && setting.TextKind == TTextKind::Label) {
        control = new QLabel(this);
    } else if (std::holds_alternative<QString*>(setting.Store)) {
        QLineEdit* edit = nullptr;
        // A number editor over a text store: the text is kept as typed, so the field can stay
        // empty, which a long double store cannot express.
        if (setting.TextKind == TTextKind::Float) {
            auto* number = new TFloatEdit(this);
            number->SetMax(setting.Max);
            number->SetMin(setting.Min);
            number->SetDigits(setting.Digits);
            edit = number;
        } else {
            edit = new QLineEdit(this);
        }
        if (setting.Password)
            edit->setEchoMode(QLineEdit::Password);
        if (setting.MaxLength > 0)
            edit->setMaxLength(setting.MaxLength);
        // Also fires when code sets the text, so UpdateControls can run while the other controls
        // are still being loaded.
        connect(edit, &QLineEdit::textChanged, this, [this] { UpdateControls(); });
        control = edit;
    } else if (std::holds_alternative<QStringList*>(setting.Store)) {
        // Editing a memo does not call UpdateControls.
        control = new TSMemo(this);
    } else if (setting.Combo) {
        auto* combo = new QComboBox(this);
        combo->addItems(setting.Items);
        // Connected after the items are added: the first item becomes current at once, and its
        // signal would call UpdateControls in a half-built box.
        connect(combo, &QComboBox::currentIndexChanged, this, [this] { UpdateControls(); });
        control = combo;
    } else if (std::holds_alternative<long double*>(setting.Store)) {
        auto* edit = new TFloatEdit(this);
        edit->SetMax(setting.Max);
        edit->SetMin(setting.Min);
        edit->SetDigits(setting.Digits);
        if (!setting.ErrorMessage.isEmpty())
            edit->SetErrorMessage(setting.ErrorMessage);
        if (setting.MaxLength > 0)
            edit->setMaxLength(setting.MaxLength);
        control = edit;
    } else if (std::holds_alternative<int*>(setting.Store)) {
        auto* group = new TRadioGroup(setting.Name, setting.Caption, setting.Items, this);
        // idClicked comes from the user's clicks and not from SetItemIndex, which is one reason
        // LoadControls calls UpdateControls itself.
        connect(&group->Group(), &QButtonGroup::idClicked, this, [this] { UpdateControls(); });
        control = group;
    } else {
        auto* check = new QCheckBox(setting.Caption, this);
        connect(check, &QCheckBox::toggled, this, [this] { UpdateControls(); });
        control = check;
    }
    control->setObjectName(setting.Name);
    control->setEnabled(!setting.Disabled);
    // Works for check boxes and line edits; other controls are stored on OK even with the flag
    // set.
    if (setting.StoreAtOnce) {
        auto storeNow = [this, control, &setting] {
            std::visit([&](auto* store) { transfer(control, store, false); }, setting.Store);
        };
        if (auto* check = qobject_cast<QCheckBox*>(control))
            connect(check, &QCheckBox::toggled, this, storeNow);
        else if (auto* edit = qobject_cast<QLineEdit*>(control))
            connect(edit, &QLineEdit::textChanged, this, storeNow);
    }
    return control;
}

QWidget* TTableSettingsBox::Control(const QString& Name) const
{
    // Gives the first match and null for an unknown name, which the readers below turn into an
    // empty or zero answer.
    for (size_t i = 0; i < controls_.size(); ++i)
        if (table_.Settings[i].Name == Name)
            return controls_[i];
    return nullptr;
}

QString TTableSettingsBox::StoredValue(const TBoxSetting& Setting)
{
    // A function in Value takes the place of the variable. The rest depends on the type of the
    // store and needs no control, so it also works for a box that was never shown.
    if (Setting.Value)
        return Setting.Value();
    return std::visit(
        [&](auto* store) -> QString {
            using T = std::remove_pointer_t<decltype(store)>;
            if constexpr (std::is_same_v<T, QString>)
                return *store;
            else if constexpr (std::is_same_v<T, long double>)
                return MacroNumber(*store);
            else if constexpr (std::is_same_v<T, int>)
                return choiceValue(Setting, *store);
            else if constexpr (std::is_same_v<T, QStringList>)
                return MemoValue(*store);
            else
                return switchValue(Setting, *store);
        },
        Setting.Store);
}

QString TTableSettingsBox::ControlValue(const TBoxSetting& Setting) const
{
    const QWidget* control = Control(Setting.Name);
    // A number field that keeps its text is as empty as its text.
    if (std::holds_alternative<QString*>(Setting.Store))
        return Text(Setting.Name);
    // Must come before the plain line edit, which a TFloatEdit also is. The number is written in
    // the macro form, so an emptied field still gives text here.
    if (auto* number = dynamic_cast<const TFloatEdit*>(control))
        return MacroNumber(number->Value());
    if (auto* edit = dynamic_cast<const QLineEdit*>(control))
        return edit->text();
    if (auto* label = dynamic_cast<const QLabel*>(control))
        return label->text();
    if (auto* memo = dynamic_cast<const TSMemo*>(control))
        return MemoValue(memo->Lines());
    if (auto* combo = dynamic_cast<const QComboBox*>(control))
        return choiceValue(Setting, combo->currentIndex());
    if (auto* group = dynamic_cast<const TRadioGroup*>(control))
        return choiceValue(Setting, group->ItemIndex());
    if (auto* check = dynamic_cast<const QCheckBox*>(control))
        return switchValue(Setting, check->isChecked());
    return {};
}

QString TTableSettingsBox::Text(const QString& Name) const
{
    if (auto* label = qobject_cast<QLabel*>(Control(Name)))
        return label->text();
    // Covers number fields too, with their text as typed. A control of any other kind gives an
    // empty string.
    auto* edit = qobject_cast<QLineEdit*>(Control(Name));
    return edit ? edit->text() : QString();
}

void TTableSettingsBox::SetText(const QString& Name, const QString& Text)
{
    if (auto* label = qobject_cast<QLabel*>(Control(Name)))
        label->setText(Text);
    else if (auto* edit = qobject_cast<QLineEdit*>(Control(Name)))
        edit->setText(Text);
}

long double TTableSettingsBox::Number(const QString& Name) const
{
    auto* number = dynamic_cast<TFloatEdit*>(Control(Name));
    // Gives 0 for a name that is not a number field, which looks the same as an entered 0.
    return number ? number->Value() : 0;
}

bool TTableSettingsBox::Checked(const QString& Name) const
{
    auto* check = qobject_cast<QCheckBox*>(Control(Name));
    return check && check->isChecked();
}

void TTableSettingsBox::SetChecked(const QString& Name, bool Checked)
{
    if (auto* check = qobject_cast<QCheckBox*>(Control(Name)))
        check->setChecked(Checked);
}

int TTableSettingsBox::ItemIndex(const QString& Name) const
{
    if (auto* combo = qobject_cast<QComboBox*>(Control(Name)))
        return combo->currentIndex();
    // dynamic_cast because TRadioGroup does not declare Q_OBJECT, which qobject_cast needs. The
    // answer is -1 both for no selection and for a control that is no choice.
    auto* group = dynamic_cast<TRadioGroup*>(Control(Name));
    return group ? group->ItemIndex() : -1;
}

QStringList TTableSettingsBox::Lines(const QString& Name) const
{
    auto* memo = dynamic_cast<TSMemo*>(Control(Name));
    return memo ? memo->Lines() : QStringList();
}

void TTableSettingsBox::SetLines(const QString& Name, const QStringList& Lines)
{
    if (auto* memo = dynamic_cast<TSMemo*>(Control(Name))) {
        // transfer takes a pointer to a list it could change, so it gets a copy.
        QStringList lines = Lines;
        transfer(memo, &lines, true);
    }
}

// Null for an unknown name and for controls that carry their own caption.
QWidget* TTableSettingsBox::LabelOf(const QString& Name) const
{
    for (size_t i = 0; i < controls_.size(); ++i)
        if (table_.Settings[i].Name == Name)
            return labels_[i];
    return nullptr;
}

void TTableSettingsBox::SetSettingVisible(const QString& Name, bool Visible)
{
    if (QWidget* control = Control(Name)) {
        control->setVisible(Visible);
        if (QWidget* label = LabelOf(Name))
            label->setVisible(Visible);
    }
}

void TTableSettingsBox::LoadControls()
{
    // All values go in before UpdateControls runs, so its last pass sees the complete state of the
    // box. ControlsLoaded comes after both.
    transferControls(true);
    UpdateControls();
    ControlsLoaded();
}

// Unlike Control, an unknown name throws. The control was built from the setting once, so a
// changed caption, range or item list does not reach it; macro words and warnings are read each
// time.
TBoxSetting& TTableSettingsBox::Setting(const QString& Name)
{
    for (TBoxSetting& setting : table_.Settings)
        if (setting.Name == Name)
            return setting;
    throw std::out_of_range("no setting " + Name.toStdString());
}

void TTableSettingsBox::SetSettingCaption(const QString& Name, const QString& Caption)
{
    QWidget* control = Control(Name);
    // A radio group and a check box hold the caption themselves, and the others have it in the
    // label beside them.
    if (auto* group = dynamic_cast<QGroupBox*>(control))
        group->setTitle(Caption);
    else if (auto* check = dynamic_cast<QCheckBox*>(control))
        check->setText(Caption);
    else if (auto* label = qobject_cast<QLabel*>(LabelOf(Name)))
        label->setText(Caption);
}

void TTableSettingsBox::StoreControls()
{
    transferControls(false);
}

void TTableSettingsBox::transferControls(bool toControls)
{
    // The index ties each control to its setting, and visit picks the transfer by the type of the
    // store.
    for (size_t i = 0; i < controls_.size(); ++i)
        std::visit([&](auto* store) { transfer(controls_[i], store, toControls); }, table_.Settings[i].Store);
}

bool TTableSettingsBox::CheckControls()
{
    // Tests what is in the controls, so a missing entry is caught before anything is stored.
    // ValidateSettings applies the same rule to the variables.
    return requiredPresent([this](const TBoxSetting& setting) { return ControlValue(setting); });
}

bool TTableSettingsBox::requiredPresent(const std::function<QString(const TBoxSetting&)>& value) const
{
    // A setting is required when it has a Missing text. The first empty one is reported and ends
    // the search, so the user gets one warning at a time.
    for (const TBoxSetting& setting : table_.Settings)
        if (!setting.Missing.isEmpty() && value(setting).isEmpty()) {
            MessageDlg(setting.Missing, TMsgDlgType::mtWarning, mbOK);
            return false;
        }
    return true;
}

void TTableSettingsBox::OKButtonClick()
{
    // With something missing the box stays open. Storing is left to EditSettings, after the box
    // has closed.
    if (!CheckControls())
        return;
    Accepted = true;
    SetModalResult(mrOk);
}

void TTableSettingsBox::EditSettings()
{
    // Loaded anew each time, so edits dropped by an earlier Cancel do not come back.
    LoadControls();
    // Cleared before showing, or an earlier OK would make a later Cancel store its edits.
    Accepted = false;
    ShowModal();
    if (Accepted)
        StoreControls();
}

bool TTableSettingsBox::ValidateSettings()
{
    return requiredPresent(StoredValue);
}

bool TTableSettingsBox::AddMacros(QString& FormatName, TStringList& Prefixed, TStringList& Plain,
                                  const QString& Prefix)
{
    // Tested before anything is added, so a refusal here leaves the lists and FormatName
    // untouched.
    if (table_.ValidateInAddMacros && !ValidateSettings())
        return false;
    // A setting without a suffix writes no macro, and When can leave one out depending on the
    // moment.
    for (const TBoxSetting& setting : table_.Settings)
        if (!setting.Suffix.isEmpty() && (!setting.When || setting.When()))
            AppendMacro(Prefixed, Plain, Prefix, setting.Suffix, StoredValue(setting), setting.Lists);
    // Runs last and may change the format name.
    if (table_.Keyword)
        table_.Keyword(FormatName);
    return true;
}

void TTableSettingsBox::AddIdentifiers(TStringList& Identifiers)
{
    // Uses the stored values, so several settings can add names, in the order of the table.
    for (const TBoxSetting& setting : table_.Settings)
        if (setting.Identifiers)
            SplitIdentifiers(StoredValue(setting), Identifiers);
}

// ---- the registry ----

const TBoxRegistration* FindSettingsBox(TBoxSide Side, const QString& ShortName)
{
    // The first match wins. The pointer leads into the registry and holds until the next
    // registration or reset.
    for (const TBoxRegistration& entry : registry())
        if (entry.Side == Side && entry.ShortNames.contains(ShortName))
            return &entry;
    return nullptr;
}

TFormSettingsBox* CreateSettingsBox(TBoxSide Side, const QString& ShortName, QWidget* Owner)
{
    // An unknown name gives a plain base box instead of null, so callers can use the result
    // without a test.
    if (const TBoxRegistration* entry = FindSettingsBox(Side, ShortName))
        return entry->Create(Owner, ShortName);
    return new TFormSettingsBox(Owner);
}

void RegisterSettingsBox(TBoxRegistration Registration)
{
    // Placed in front so that it is found before an earlier entry with the same side and short
    // name, which stays but is hidden.
    registry().insert(registry().begin(), std::move(Registration));
}

void ResetSettingsBoxRegistry()
{
    // Drops what was registered since and brings the built-in entries back.
    registry() = BuiltInSettingsBoxes();
}
