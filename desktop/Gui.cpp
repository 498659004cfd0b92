/*
 * Asks for a mapping file's arguments in a modal form built from a list of items, and turns the
 * answers into macro names and values. AskMappingFileArguments drives it: the constructor makes
 * and presets a row per item, an accepted OK writes the shown texts to the items and the
 * remembered list, and the function then appends them to the macros. The form keeps references to
 * the caller's lists and puts control pointers in the items, so the lists must outlive it and the
 * item list must not change size meanwhile.
 */
#include "Gui.h"

#include "FlEdit.h"

#include "vcl/Dialogs.h"
#include "vcl/SysUtils.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

#include <algorithm>
#include <cmath>

using namespace vcl;

namespace {

// Layout of the form, in the form's own units.
constexpr int rowHeight = 29;
constexpr int labelLeft = 8;
constexpr int labelWidth = 180;
constexpr int labelHeight = 14;
constexpr int controlWidth = 177;
constexpr int controlHeight = 21;
constexpr int browseSize = 20;
constexpr int buttonWidth = 75;
constexpr int buttonHeight = 25;
constexpr int rightMargin = 12;
// Float and Integer arguments take any number the edit can hold.
constexpr long double numberRange = 1.7E308L;

// Holds the index of the item a control was made for; ButtonClick reads it back to find the item
// behind a browse button.
const char* const tagProperty = "Tag";

// A function-local static is constructed at its first use, so the hook can be set even while other
// units are still initializing. It is empty until then.
CoordSysPickHook& coordSysPicker()
{
    static CoordSysPickHook hook;
    return hook;
}

// An empty result stands for no answer; a drop-down list with nothing chosen gives one too.
QString shownText(const TUserGui& item)
{
    if (item.ChoiceControl)
        return item.ChoiceControl->currentText();
    return item.EditControl ? item.EditControl->text() : QString();
}

TFloatEdit* numberEdit(QWidget* parent, int digits)
{
    auto* edit = new TFloatEdit(parent);
    edit->SetMax(numberRange);
    edit->SetMin(-numberRange);
    edit->SetDigits(digits);
    return edit;
}

} // namespace

// Hands back the hook that was in place before, so a caller can restore it afterwards.
CoordSysPickHook SetCoordSysPickHook(CoordSysPickHook hook)
{
    return std::exchange(coordSysPicker(), std::move(hook));
}

TfrmInterface::TfrmInterface(QWidget* owner, TUserGuiList& Items, TStringList& RememberedArguments,
                             const TStringList& DefaultMacros, const QString& GuiTitle)
    : TForm(owner), items_(Items), remembered_(RememberedArguments), defaults_(DefaultMacros)
{
    setObjectName("frmInterface");
    FormCreate(GuiTitle);
}

TfrmInterface::~TfrmInterface()
{
    // The items outlive the form; their control references must not.
    for (auto& item : items_) {
        item.EditControl = nullptr;
        item.ChoiceControl = nullptr;
        item.CaptionLabel = nullptr;
        item.BrowseControl = nullptr;
    }
}

void TfrmInterface::FormCreate(const QString& GuiTitle)
{
    // The form has the font of the program's other dialogs. Its layout was drawn for a line of 14
    // pixels and grows with the font's; a caption longer than its label's place widens the form.
    const QFontMetrics metrics = fontMetrics();
    // A font line of 21 pixels gives 1.5, so a row of 29 units becomes 44 pixels (43.5 rounded). A
    // font lower than 14 pixels keeps the scale at 1, so the form never shrinks below its drawn
    // size.
    const double scale = std::max(1.0, metrics.height() / 14.0);
    const auto px = [scale](int units) { return int(std::lround(units * scale)); };
    int captionWidth = px(labelWidth);
    // The widest caption sets the width of all labels, which keeps the controls in one column.
    for (const auto& item : items_)
        captionWidth = std::max(captionWidth, metrics.horizontalAdvance(item.Caption) + 4);
    const int captionHeight = style()->pixelMetric(QStyle::PM_TitleBarHeight);
    const int border = style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
    // As drawn: label, control and browse button with their gaps, and the right margin (409 in all).
    const int width = 2 * border + labelLeft + captionWidth + 8 + px(controlWidth) + 4 + px(browseSize) + rightMargin;
    controlSize_ = {px(controlWidth), px(controlHeight)};

    BrowseButton = new QToolButton(this);
    BrowseButton->setObjectName("BrowseButton");
    BrowseButton->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    BrowseButton->hide();

    for (int i = 0; i < int(items_.size()); ++i) {
        TUserGui& item = items_[size_t(i)];
        // The row height is rounded before it is multiplied, so the rows stay evenly spaced at any
        // scale. The button row below uses the same product.
        const int top = px(rowHeight) * i + captionHeight;
        auto* label = new QLabel(item.Caption, this);
        label->setObjectName(QString("lblArgument%1").arg(i));
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setGeometry(border + labelLeft, top + px(3), captionWidth, px(labelHeight));
        item.CaptionLabel = label;
        QWidget* control = createControl(item, i, label->x() + captionWidth + 8, top);
        // Must follow createControl, because the preset is written into the control that call has
        // just stored in the item.
        preset(item, i);
        if (item.Kind == gkFileName || item.Kind == gkDirName || item.Kind == gkCoordSys) {
            auto* browse = new QToolButton(this);
            browse->setObjectName(QString("btnBrowse%1").arg(i));
            browse->setGeometry(control->x() + control->width() + 4, top, px(browseSize), px(browseSize));
            browse->setProperty(tagProperty, i);
            browse->setToolTip("Click to browse...");
            browse->setStatusTip("Click to browse...");
            browse->setIcon(BrowseButton->icon());
            connect(browse, &QToolButton::clicked, this, [this, browse] { ButtonClick(browse); });
            item.BrowseControl = browse;
        }
    }

    const int buttonsTop = px(rowHeight) * int(items_.size()) + captionHeight + 8;
    const QSize button(px(buttonWidth), px(buttonHeight));
    btnOkay = new QPushButton("OK", this);
    btnOkay->setObjectName("btnOkay");
    btnOkay->setDefault(true);
    // At scale 1 and a width of 409, OK spans 235 to 310 and Cancel 318 to 393: a gap of 8 between
    // them and 16 to the right edge.
    btnOkay->setGeometry(width - 2 * button.width() - 24, buttonsTop, button.width(), button.height());
    connect(btnOkay, &QPushButton::clicked, this, [this] { btnOkayClick(); });
    btnCancel = new QPushButton("Cancel", this);
    btnCancel->setObjectName("btnCancel");
    btnCancel->setGeometry(width - button.width() - 16, buttonsTop, button.width(), button.height());
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
    setFixedSize(width, buttonsTop + button.height() + 16);

    setWindowTitle(GuiTitle.isEmpty() ? QString(DefaultCaption) : GuiTitle);
}

QWidget* TfrmInterface::createControl(TUserGui& item, int index, int left, int top)
{
    QWidget* control = nullptr;
    if (item.Kind == gkPickList) {
        auto* list = new QComboBox(this);
        list->setEditable(false);
        // "A%B%C" gives three choices. An empty piece, as in "A%%B", becomes a choice without
        // text, which OK treats as missing.
        list->addItems(item.Filter.split('%'));
        // A drop-down list starts with nothing chosen, so an argument left alone counts as missing.
        list->setCurrentIndex(-1);
        item.ChoiceControl = list;
        control = list;
    } else {
        QLineEdit* edit = nullptr;
        if (item.Kind == gkFloat)
            edit = numberEdit(this, 10);
        else if (item.Kind == gkInteger)
            edit = numberEdit(this, 0);
        else
            edit = new QLineEdit(this);
        if (item.Kind == gkPassword)
            edit->setEchoMode(QLineEdit::Password);
        // A filter is for the browse dialog only: the edit takes any text, whole paths included.
        edit->setText(item.Value);
        item.EditControl = edit;
        control = edit;
    }
    control->setObjectName(QString("edtArgument%1").arg(index));
    control->setProperty(tagProperty, index);
    control->setGeometry(left, top, controlSize_.width(), controlSize_.height());
    return control;
}

// A remembered answer wins over a default, even when it is empty. With three remembered answers
// and five items, items 0 to 2 take them by position and items 3 and 4 look up their names in the
// defaults. With neither, the control keeps what createControl gave it.
void TfrmInterface::preset(TUserGui& item, int index)
{
    std::optional<QString> value;
    if (index < remembered_.Count())
        value = remembered_[index];
    else
        value = MacroListValue(defaults_, item.Name);
    if (!value)
        return;
    // A value that is not among the choices gives index -1, which leaves the list unchosen and the
    // argument missing until the user picks one.
    if (item.ChoiceControl)
        // The list's look-up ignores case, as the form library's lists do.
        item.ChoiceControl->setCurrentIndex(item.ChoiceControl->findText(*value, Qt::MatchFixedString));
    else
        item.EditControl->setText(*value);
}

// Collects the captions of the unanswered items and stores the answers when there are none. A
// refused OK therefore leaves both the items and the remembered list as they were.
void TfrmInterface::btnOkayClick()
{
    // A password may be empty: an account may have none.
    missing_.clear();
    QWidget* firstMissing = nullptr;
    for (const auto& item : items_)
        if (item.Kind != gkPassword && shownText(item).isEmpty()) {
            // The closing colon is dropped for the message: "Input File:" is listed as "Input
            // File".
            missing_.append(Trim(item.Caption.endsWith(':') ? item.Caption.chopped(1) : item.Caption));
            if (!firstMissing)
                firstMissing = item.ChoiceControl ? static_cast<QWidget*>(item.ChoiceControl) : item.EditControl;
        }
    if (firstMissing)
        firstMissing->setFocus();
    if (missing_.isEmpty()) {
        // Rebuilt in item order, since preset matches remembered answers to items by position
        // alone.
        remembered_.Clear();
        for (auto& item : items_) {
            item.SetValue(shownText(item));
            remembered_.Add(item.Value);
        }
    }
    // Set even when something is missing: CloseQuery looks at missing_ and refuses the close, so
    // the check has to come first.
    SetModalResult(mrOk);
}

void TfrmInterface::btnCancelClick()
{
    missing_.clear();
    SetModalResult(mrCancel);
}

bool TfrmInterface::CloseQuery()
{
    if (ModalResult() != mrOk) {
        // Escape and the window's close button end the form as Cancel does.
        missing_.clear();
        return true;
    }
    if (missing_.isEmpty())
        return true;
    MessageDlg("Required data is missing from one or more of the form entry fields.  This data must be "
               "provided before the form can be closed.\n\nMissing: " +
                   missing_.join(", "),
               TMsgDlgType::mtWarning, mbOK);
    return false;
}

void TfrmInterface::ButtonClick(QObject* Sender)
{
    bool valid = false;
    // The index comes from a property of the sender, so it is checked for presence and range
    // before it selects an item.
    const int index = Sender->property(tagProperty).toInt(&valid);
    if (!valid || index < 0 || index >= int(items_.size()))
        return;
    TUserGui& item = items_[size_t(index)];
    if (!item.EditControl)
        return;
    const QString title = "Select " + item.Caption.chopped(1);
    switch (item.Kind) {
    case gkCoordSys:
        // Without a hook, or when the picker returns false, the edit keeps its text.
        if (QString name; coordSysPicker() && coordSysPicker()(this, name))
            item.EditControl->setText(name);
        break;
    case gkDirName:
        browseFolder(item, title);
        break;
    case gkFileName:
        browseFile(item, title);
        break;
    default:
        break;
    }
}

void TfrmInterface::browseFolder(TUserGui& item, const QString& title)
{
    // The same variable carries the starting folder in and the chosen one out. Text that names no
    // existing folder is cleared first, so it is not offered as the start.
    QString folder = item.EditControl->text();
    if (!DirectoryExists(folder))
        folder.clear();
    if (SelectDirectory(title, folder, this))
        item.EditControl->setText(folder);
}

void TfrmInterface::browseFile(TUserGui& item, const QString& title)
{
    TOpenDialog dialog;
    // The placeholder of kinds without a filter must not reach the dialog as if it were a real
    // filter.
    if (item.Filter != NoGuiFilter)
        dialog.Filter = item.Filter;
    dialog.Title = title;
    QString text = item.EditControl->text();
    if (!text.isEmpty()) {
        if (text.endsWith('\\') || text.endsWith('/'))
            text.back() = ' ';
        dialog.InitialDir = ExtractFilePath(text);
        dialog.FileName = text;
    }
    if (dialog.Execute(this))
        item.EditControl->setText(dialog.FileName);
}

int AskMappingFileArguments(TUserGuiList& GuiItems, TStringList& Macros, TStringList& RememberedArguments,
                            const TStringList& DefaultMacros, const QString& GuiTitle)
{
    // Stays mrOk when there is nothing to ask, so a run without arguments goes on as if the user
    // had agreed.
    int result = mrOk;
    if (!GuiItems.empty()) {
        // The form lives in this block alone; its destructor resets the control pointers in the
        // items before they are read and cleared below.
        TfrmInterface form(nullptr, GuiItems, RememberedArguments, DefaultMacros, GuiTitle);
        result = form.ShowModal();
    }
    if (result == mrOk)
        for (const auto& item : GuiItems) {
            QString value = item.Value;
            // Changes the copy that goes to the macros: "C:\out\" is passed on as "C:\out/", while
            // the remembered answer keeps the text as entered.
            if (item.Kind == gkDirName && value.endsWith('\\'))
                value.back() = '/';
            // Name and value go in as a pair, which keeps names at even positions, where
            // MacroListValue looks for them.
            Macros.Add(item.Name);
            Macros.Add(value);
        }
    GuiItems.clear();
    return result;
}
