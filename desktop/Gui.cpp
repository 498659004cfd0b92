#include "Gui.h"

#include "FlEdit.h"

#include "vcl/Dialogs.h"
#include "vcl/SysUtils.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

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
constexpr int formWidth = 409;
// Float and Integer arguments take any number the edit can hold.
constexpr long double numberRange = 1.7E308L;

const char* const tagProperty = "Tag";

CoordSysPickHook& coordSysPicker()
{
    static CoordSysPickHook hook;
    return hook;
}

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
    QFont font("Arial");
    font.setPointSize(8);
    setFont(font);
    const int captionHeight = style()->pixelMetric(QStyle::PM_TitleBarHeight);
    const int border = style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
    const int width = 2 * border + formWidth;

    BrowseButton = new QToolButton(this);
    BrowseButton->setObjectName("BrowseButton");
    BrowseButton->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    BrowseButton->hide();

    for (int i = 0; i < int(items_.size()); ++i) {
        TUserGui& item = items_[size_t(i)];
        const int top = rowHeight * i + captionHeight;
        auto* label = new QLabel(item.Caption, this);
        label->setObjectName(QString("lblArgument%1").arg(i));
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setGeometry(border + labelLeft, top + 3, labelWidth, labelHeight);
        item.CaptionLabel = label;
        QWidget* control = createControl(item, i, label->x() + labelWidth + 8, top);
        preset(item, i);
        if (item.Kind == gkFileName || item.Kind == gkDirName || item.Kind == gkCoordSys) {
            auto* browse = new QToolButton(this);
            browse->setObjectName(QString("btnBrowse%1").arg(i));
            browse->setGeometry(control->x() + controlWidth + 4, top, browseSize, browseSize);
            browse->setProperty(tagProperty, i);
            browse->setToolTip("Click to browse...");
            browse->setStatusTip("Click to browse...");
            browse->setIcon(BrowseButton->icon());
            connect(browse, &QToolButton::clicked, this, [this, browse] { ButtonClick(browse); });
            item.BrowseControl = browse;
        }
    }

    const int buttonsTop = rowHeight * int(items_.size()) + captionHeight + 8;
    btnOkay = new QPushButton("OK", this);
    btnOkay->setObjectName("btnOkay");
    btnOkay->setDefault(true);
    btnOkay->setGeometry(width - buttonWidth - buttonWidth - 24, buttonsTop, buttonWidth, buttonHeight);
    connect(btnOkay, &QPushButton::clicked, this, [this] { btnOkayClick(); });
    btnCancel = new QPushButton("Cancel", this);
    btnCancel->setObjectName("btnCancel");
    btnCancel->setGeometry(width - buttonWidth - 16, buttonsTop, buttonWidth, buttonHeight);
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
    setFixedSize(width, buttonsTop + buttonHeight + 16);

    setWindowTitle(GuiTitle.isEmpty() ? QString(DefaultCaption) : GuiTitle);
}

QWidget* TfrmInterface::createControl(TUserGui& item, int index, int left, int top)
{
    QWidget* control = nullptr;
    if (item.Kind == gkPickList) {
        auto* list = new QComboBox(this);
        list->setEditable(false);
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
    control->setGeometry(left, top, controlWidth, controlHeight);
    return control;
}

void TfrmInterface::preset(TUserGui& item, int index)
{
    std::optional<QString> value;
    if (index < remembered_.Count())
        value = remembered_[index];
    else
        value = MacroListValue(defaults_, item.Name);
    if (!value)
        return;
    if (item.ChoiceControl)
        // The list's look-up ignores case, as the form library's lists do.
        item.ChoiceControl->setCurrentIndex(item.ChoiceControl->findText(*value, Qt::MatchFixedString));
    else
        item.EditControl->setText(*value);
}

void TfrmInterface::btnOkayClick()
{
    missing_ = false;
    for (const auto& item : items_)
        if (shownText(item).isEmpty()) {
            missing_ = true;
            break;
        }
    if (!missing_) {
        remembered_.Clear();
        for (auto& item : items_) {
            item.SetValue(shownText(item));
            remembered_.Add(item.Value);
        }
    }
    SetModalResult(mrOk);
}

void TfrmInterface::btnCancelClick()
{
    missing_ = false;
    SetModalResult(mrCancel);
}

bool TfrmInterface::CloseQuery()
{
    if (ModalResult() != mrOk) {
        // Escape and the window's close button end the form as Cancel does.
        missing_ = false;
        return true;
    }
    if (!missing_)
        return true;
    MessageDlg("Required data is missing from one or more of the form entry fields.  This data must be "
               "provided before the form can be closed.",
               TMsgDlgType::mtWarning, mbOK);
    return false;
}

void TfrmInterface::ButtonClick(QObject* Sender)
{
    bool valid = false;
    const int index = Sender->property(tagProperty).toInt(&valid);
    if (!valid || index < 0 || index >= int(items_.size()))
        return;
    TUserGui& item = items_[size_t(index)];
    if (!item.EditControl)
        return;
    const QString title = "Select " + item.Caption.chopped(1);
    switch (item.Kind) {
    case gkCoordSys:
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
    QString folder = item.EditControl->text();
    if (!DirectoryExists(folder))
        folder.clear();
    if (SelectDirectory(title, folder, this))
        item.EditControl->setText(folder);
}

void TfrmInterface::browseFile(TUserGui& item, const QString& title)
{
    TOpenDialog dialog;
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
    int result = mrOk;
    if (!GuiItems.empty()) {
        TfrmInterface form(nullptr, GuiItems, RememberedArguments, DefaultMacros, GuiTitle);
        result = form.ShowModal();
    }
    if (result == mrOk)
        for (const auto& item : GuiItems) {
            QString value = item.Value;
            if (item.Kind == gkDirName && value.endsWith('\\'))
                value.back() = '/';
            Macros.Add(item.Name);
            Macros.Add(value);
        }
    GuiItems.clear();
    return result;
}
