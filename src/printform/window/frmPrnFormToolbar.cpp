// The designer's toolbar: its buttons and their dispatch, the font, size and zoom boxes laid
// over its gap, and the enabling and button state that follow the selection.
#include "printform/window/frmPrnForm.h"

#include "core/window/MdlGenralUi.h"
#include "core/MdlMain.h"
#include "core/shared/ErrorMsg.h"
#include "platform/FontMap.h"
#include "platform/ResPicture.h"
#include "platform/UiSupport.h"
#include "printform/PrnDesignCommands.h"
#include "printform/window/PrnFormDialogs.h"
#include "printform/window/PrnFormMituHooks.h"
#include "printform/PrnText.h"
#include "printform/PrnToolBar.h"
#include "printform/PrnToolBoxes.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QCompleter>
#include <QEvent>
#include <QLineEdit>
#include <QPointer>
#include <QSignalBlocker>
#include <QToolBar>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <limits>
#include <optional>
#include <utility>

namespace {

// Runs a function whenever the watched widget moves or changes its size: the toolbar lays its
// gap out only once it is shown, and again whenever it is laid out anew.
class GeometryWatcher : public QObject {
public:
    GeometryWatcher(QObject *parent, std::function<void()> onChange) : QObject(parent), m_onChange(std::move(onChange)) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Move || event->type() == QEvent::Resize)
            m_onChange();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_onChange;
};

QString utf8(const char *text)
{
    return QString::fromUtf8(text);
}

// The toolbar may be as wide as the estimate window's client area; without that window the
// row has no limit.
double toolBarWidthLimit()
{
    const int width = PrnFormMituHooks::ClientWidth ? PrnFormMituHooks::ClientWidth() : 0;
    return width > 0 ? double(width) : std::numeric_limits<double>::infinity();
}

void checkItem(const char *item, bool checked)
{
    if (PrnFormMituHooks::CheckFormItem)
        PrnFormMituHooks::CheckFormItem(QString::fromLatin1(item), checked);
}

void enableItem(const char *item, bool enabled)
{
    if (PrnFormMituHooks::EnableFormItem)
        PrnFormMituHooks::EnableFormItem(QString::fromLatin1(item), enabled);
}

constexpr const char *AlignButtons[] = {"LeftM", "SenterM", "RightM"};

// The 書式設定 items that show the state of the six style buttons.
constexpr std::pair<const char *, const char *> StyleMenuItems[] = {
    {"Bold", "mnuFormFontBold"}, {"Italic", "mnuFormFontItalic"}, {"Under", "mnuFormFontUnder"},
    {"LeftM", "mnuFormMLeft"},   {"SenterM", "mnuFormMSenter"},   {"RightM", "mnuFormMRight"},
};

// The font box's list opens wide enough for its longest name. The width is measured when the
// list opens: measuring every installed font's name costs as much as the rest of opening a
// designer window, and the list is seldom opened.
class FontListBox : public QComboBox {
public:
    using QComboBox::QComboBox;
    void showPopup() override
    {
        view()->setMinimumWidth(view()->sizeHintForColumn(0) + 24);
        QComboBox::showPopup();
    }
};

// A line edit that has a completer keeps its combo box from making one over the box's list
// (which the boxes remove at once). One such completer serves every box in turn: each box
// lets it go again when it removes its completer.
QCompleter *placeholderCompleter()
{
    static QPointer<QCompleter> completer;
    if (!completer)
        completer = new QCompleter(QCoreApplication::instance());
    return completer;
}

QComboBox *newToolBox(QComboBox *box, const char *name)
{
    box->setObjectName(QString::fromLatin1(name));
    // Editable through a line edit of our own, as setEditable would make it: setEditable
    // also builds the drop-down list at once, which the box builds anyway when it is first
    // needed, and a completer over the box's list. Opening the designer makes three boxes,
    // so that work counts.
    auto *edit = new QLineEdit(box);
    edit->setPalette(box->palette());
    edit->setCompleter(placeholderCompleter());
    box->setLineEdit(edit);
    // What is typed is the text, as typed: no completion fills in a list entry while the
    // user types ("1" of "150" is no "150"), and Enter adds nothing to the list.
    box->setCompleter(nullptr);
    box->setInsertPolicy(QComboBox::NoInsert);
    if (!box->testAttribute(Qt::WA_Resized))
        box->adjustSize();
    box->hide();
    return box;
}

void fillList(QComboBox *box, const QStringList &entries)
{
    const QSignalBlocker quiet(box);
    box->clear();
    box->addItems(entries);
    // The box starts without a chosen entry.
    box->setCurrentIndex(-1);
    box->setEditText(QString());
}

using AlignCommand = void (frmPrnForm::*)();

AlignCommand alignCommand(PrnAlign align)
{
    switch (align) {
    case PrnAlign::Width: return &frmPrnForm::SetSelWidth;
    case PrnAlign::Height: return &frmPrnForm::SetSelHeight;
    case PrnAlign::Left: return &frmPrnForm::SetSelLeft;
    case PrnAlign::Senter: return &frmPrnForm::SetSelSenter;
    case PrnAlign::Right: return &frmPrnForm::SetSelRight;
    case PrnAlign::Up: return &frmPrnForm::SetSelUp;
    case PrnAlign::Down: return &frmPrnForm::SetSelDown;
    }
    return nullptr;
}

} // namespace

// ---- The toolbar ------------------------------------------------------------------------------

void frmPrnForm::createToolBoxes()
{
    tbPform->setMovable(false);
    tbPform->setFloatable(false);
    tbPform->setIconSize(QSize(24, 24));
    tbPform->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    connect(tbPform, &QToolBar::actionTriggered, this, [this](QAction *button) { toolButtonClicked(button); });
    cboFont = newToolBox(new FontListBox(this), "cboFont");
    cboSize = newToolBox(new QComboBox(this), "cboSize");
    cboZoom = newToolBox(new QComboBox(this), "cboZoom");
    connect(cboFont, &QComboBox::editTextChanged, this, [this] { cboFont_Change(); });
    connect(cboSize, &QComboBox::editTextChanged, this, [this] { cboSize_Change(); });
    connect(cboZoom, &QComboBox::editTextChanged, this, [this] { cboZoom_Change(); });
    m_boxGapWatcher = new GeometryWatcher(this, [this] { SetToolComboBox(); });
}

void frmPrnForm::SetToolBar()
{
    ErrorFlow flow;
    tbPform->clear();
    // The pictures are read once for every designer window (icons share their pixels).
    static const ImageList images = LoadImageList(QString::fromLatin1(PrnToolImageList));
    const double limit = toolBarWidthLimit();
    // The buttons join the toolbar as SetIcomMoji leaves them for the stored selection, so that
    // opening a form changes none of them.
    const IcomState selection = SetIcomMojiState(CountSelection(form()));
    int place = 0;
    for (const PrnToolEntry &entry : PrnToolBarEntries()) {
        ++place;
        QString image = utf8(entry.image);
        QString caption = utf8(entry.caption);
        if (entry.style == PrnToolStyle::Placeholder) {
            image = QStringLiteral("-");
            caption = QString::number(PrnToolBoxGapTwips);
        }
        const int style = entry.style == PrnToolStyle::Check || entry.style == PrnToolStyle::Group ? TbrStyle::Check
                                                                                                  : TbrStyle::Default;
        bool full = false;
        if (!flow.step([&] {
                full = AddToolButton(images, tbPform, utf8(entry.key), image, caption, utf8(entry.toolTip), style, limit,
                                     IcomButtonEnabled(selection, place, utf8(entry.key)));
            }))
            return;
        if (full)
            break;
    }
    if (QAction *gap = ToolButtonNamed(tbPform, QString::fromLatin1(PrnToolBoxGapKey)))
        if (QWidget *gapWidget = tbPform->widgetForAction(gap))
            gapWidget->installEventFilter(m_boxGapWatcher);
    showToolButtonValue(QStringLiteral("Grid"));
    for (const auto &[key, value] : ToolButtons)
        showToolButtonValue(key);
    // The boxes lie over the toolbar's gap.
    tbPform->lower();
}

void frmPrnForm::SetToolComboBox()
{
    QAction *gap = ToolButtonNamed(tbPform, QString::fromLatin1(PrnToolBoxGapKey));
    const QWidget *gapWidget = gap ? tbPform->widgetForAction(gap) : nullptr;
    // Without the gap (the toolbar stopped before it) the boxes stay where they are.
    if (!gapWidget || gapWidget->height() <= 0)
        return;
    TidyUp([&] {
        const QRect place(tbPform->mapTo(this, gapWidget->pos()), gapWidget->size());
        // Two rows share the gap: the font box on top, the size and zoom boxes at its bottom.
        const int rowHeight = std::min(cboFont->sizeHint().height(), place.height() / 2);
        cboFont->setGeometry(place.left(), place.top(), place.width(), rowHeight);
        const int bottomRow = place.top() + place.height() - rowHeight;
        cboSize->setGeometry(place.left(), bottomRow, place.width() / 2, rowHeight);
        cboZoom->setGeometry(place.left() + cboSize->width(), bottomRow, place.width() / 2, rowHeight);
        for (QComboBox *box : {cboFont, cboSize, cboZoom})
            box->raise();
    });
}

void frmPrnForm::showToolBoxes()
{
    const bool placed = ToolButtonNamed(tbPform, QString::fromLatin1(PrnToolBoxGapKey)) != nullptr;
    for (QComboBox *box : {cboFont, cboSize, cboZoom})
        box->setVisible(placed);
}

// ---- The buttons ------------------------------------------------------------------------------

int frmPrnForm::toolButtonValue(const QString &key) const
{
    if (key == QLatin1String("Grid"))
        return GridPressed ? 1 : 0;
    const auto found = ToolButtons.find(key);
    return found == ToolButtons.end() ? -1 : found->second;
}

void frmPrnForm::setToolButtonValue(const QString &key, int value)
{
    if (key == QLatin1String("Grid")) {
        GridPressed = value == 1;
    } else if (ToolButtons.count(key)) {
        ToolButtons[key] = value;
        // Pressing one alignment button releases the other two.
        if (value == 1 && IsPrnAlignGroupKey(key)) {
            for (const char *other : AlignButtons) {
                if (key == QLatin1String(other))
                    continue;
                ToolButtons[QString::fromLatin1(other)] = 0;
                showToolButtonValue(QString::fromLatin1(other));
            }
        }
    } else {
        return;
    }
    showToolButtonValue(key);
}

void frmPrnForm::showToolButtonValue(const QString &key)
{
    if (QAction *button = ToolButtonNamed(tbPform, key))
        button->setChecked(toolButtonValue(key) == 1);
}

void frmPrnForm::toolButtonClicked(QAction *button)
{
    const QString key = button->objectName();
    // A click on a pressed alignment button leaves it pressed.
    if (button->isCheckable())
        setToolButtonValue(key, IsPrnAlignGroupKey(key) || button->isChecked() ? 1 : 0);
    tbPform_ButtonClick(key);
}

void frmPrnForm::tbPform_ButtonClick(const QString &key)
{
    // Every click counts as a change of the form, whatever the button does.
    form().SaveFlg = 0;
    ErrorFlow flow;
    flow.step([&] {
        switch (PrnToolCommandOf(key)) {
        case PrnToolCommand::None: break;
        case PrnToolCommand::Paper: ShowFrmPaper(); break;
        case PrnToolCommand::Grid:
            checkItem("mnufromGrid", GridPressed);
            SetGrid();
            break;
        case PrnToolCommand::Insert: ShowFrmMoji(); break;
        case PrnToolCommand::Line: SetLine(); break;
        case PrnToolCommand::Sensyu:
            FormParam = QStringLiteral("線種");
            ShowFrmSensyu();
            break;
        case PrnToolCommand::Box: {
            int16_t picture = -1;
            SetBmp(picture);
            break;
        }
        case PrnToolCommand::FontStile: SetFontStile(key, 0); break;
        case PrnToolCommand::Kakomi:
            FormParam = QStringLiteral("囲み");
            ShowFrmSensyu();
            break;
        case PrnToolCommand::Color: SetPrnColor(key); break;
        case PrnToolCommand::Align: (this->*alignCommand(*PrnAlignOfKey(key)))(); break;
        }
    });
}

// ---- Enabling and state by the selection ------------------------------------------------------

void frmPrnForm::SetIcomMoji()
{
    const IcomState state = SetIcomMojiState(CountSelection(form()));
    // The places of a run of the toolbar, as far as the toolbar holds them; released: every
    // check and group button among them let go.
    const auto enablePlaces = [this, &state](int first, int last, bool released) {
        for (int place = first; place <= last; ++place) {
            QAction *button = ToolButtonAt(tbPform, place);
            if (!button)
                continue;
            button->setEnabled(IcomButtonEnabled(state, place, button->objectName()));
            if (released && toolButtonValue(button->objectName()) != -1)
                setToolButtonValue(button->objectName(), 0);
        }
    };
    TidyUp([&] { enableItem("mnuFormZukeiSensyu", state.sensyu); },
           [&] {
               for (const char *item : {"mnuFormFont", "mnuFormM", "mnuFormForeColor", "mnuFormBackColor"})
                   enableItem(item, state.style);
           },
           [&] {
               enableItem("mnuFormSize", state.multi);
               enableItem("mnuFormH", state.multi);
           },
           [&] { enableItem("mnuFormEdit", state.edit); },
           // Qt's tool buttons have no mixed look: the disabled one says the same.
           [&] {
               if (QAction *sensyu = ToolButtonNamed(tbPform, QStringLiteral("Sensyu")))
                   sensyu->setEnabled(state.sensyu);
           },
           [&] {
               cboSize->setEnabled(state.style);
               cboFont->setEnabled(state.style);
           },
           [&] { enablePlaces(PrnToolStyleFirst, PrnToolStyleLast, state.styleButtonsUp); },
           [&] { enablePlaces(PrnToolMultiFirst, PrnToolMultiLast, !state.multi); });
}

void frmPrnForm::SetToolState()
{
    const std::optional<ToolState> state = SelectionToolState(form());
    TidyUp(
        [&] {
            // With nothing selected the buttons keep their state.
            if (!state)
                return;
            setToolButtonValue(QStringLiteral("Bold"), state->bold ? 1 : 0);
            setToolButtonValue(QStringLiteral("Italic"), state->italic ? 1 : 0);
            setToolButtonValue(QStringLiteral("Under"), state->under ? 1 : 0);
            if (state->align >= 0 && state->align <= 2)
                setToolButtonValue(QString::fromLatin1(AlignButtons[state->align]), 1);
            else
                for (const char *key : AlignButtons)
                    setToolButtonValue(QString::fromLatin1(key), 0);
        },
        [&] { showStyleChecks(); },
        // A box the user is typing in keeps its text: the state shown is what is typed.
        [&] {
            if (cboSize->hasFocus())
                return;
            const QSignalBlocker quiet(cboSize);
            cboSize->setEditText(state && state->size != 0 ? QString::number(state->size) : QString());
        },
        [&] {
            if (cboFont->hasFocus())
                return;
            const QString font = state ? RTrimBlanks(state->font) : QString();
            const int entry = font.isEmpty() ? -1 : cboFont->findText(font, Qt::MatchExactly | Qt::MatchCaseSensitive);
            // A font the list does not hold leaves the box as it is.
            if (!font.isEmpty() && entry < 0)
                return;
            const QSignalBlocker quiet(cboFont);
            cboFont->setCurrentIndex(entry);
            cboFont->setEditText(entry < 0 ? QString() : cboFont->itemText(entry));
        });
}

void frmPrnForm::showStyleChecks()
{
    for (const auto &[key, item] : StyleMenuItems)
        checkItem(item, toolButtonValue(QString::fromLatin1(key)) == 1);
}

// ---- The boxes --------------------------------------------------------------------------------

void frmPrnForm::SetFontList()
{
    ErrorFlow flow;
    flow.step([&] {
        fillList(cboFont, FontMap::printerFontNames());
    });
}

void frmPrnForm::SetSizeList()
{
    ErrorFlow flow;
    flow.step([&] { fillList(cboSize, ::SetSizeList()); });
}

void frmPrnForm::SetZoomList()
{
    TidyUp([&] { fillList(cboZoom, ::SetZoomList()); });
}

void frmPrnForm::redrawObjects(const std::vector<int> &objects)
{
    for (int i : objects)
        pic[size_t(i)].SetChar(*this);
    picForm->update();
}

void frmPrnForm::cboZoom_Change()
{
    cboZoom_Click();
}

void frmPrnForm::cboZoom_Click()
{
    // A text that is no zoom (a number being typed among them) leaves the canvas as it is.
    const std::optional<float> zoom = ZoomBoxValue(cboZoom->currentText());
    if (!zoom)
        return;
    form().Zoom = *zoom;
    SetFormSize();
}

void frmPrnForm::cboFont_Change()
{
    cboFont_Click();
    SetToolState();
}

void frmPrnForm::cboFont_Click()
{
    ErrorFlow flow;
    flow.step([&] { redrawObjects(SetSelFontName(form(), cboFont->currentText())); });
}

void frmPrnForm::cboSize_Change()
{
    ErrorFlow flow;
    flow.step([&] {
        const QString text = SizeBoxText(cboSize->currentText());
        if (text != cboSize->currentText()) {
            const QSignalBlocker quiet(cboSize);
            cboSize->setEditText(text);
        }
    }) && flow.step([&] { cboSize_Click(); });
}

void frmPrnForm::cboSize_Click()
{
    ErrorFlow flow;
    flow.step([&] { redrawObjects(SetSelFontSize(form(), cboSize->currentText())); });
}
