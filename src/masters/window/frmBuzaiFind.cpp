/*
 * Builds the search dialog's controls at fixed twips places and fills them from the conditions
 * kept from the last OK. On OK it runs the search of the host named by FormParam: the estimate
 * window's hook for "見積", otherwise the loaded material window. It then writes "OK" into
 * FormParam, copies the controls into the kept conditions and accepts. While the dialog exists,
 * Loaded() returns it, so code run during OK can reach its controls.
 */
#include "masters/window/frmBuzaiFind.h"

#include "core/MdlMain.h"
#include "core/window/WindowOpeners.h"
#include "core/mdlKankyo.h"
#include "masters/BuzaiFindQuery.h"
#include "core/shared/MdlGenral.h"
#include "masters/window/frmBuzai.h"
#include "platform/UiSupport.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

namespace {

// Set by the constructor before Form_Load runs, and cleared by the destructor.
frmBuzaiFind *loadedDialog = nullptr;

// Places in twips: the form, the two condition frames one above the other, the join options
// and the buttons below them.
constexpr int FormWidth = 6600;
constexpr int FormHeight = 5820;
constexpr TwipsRect FramePlace = {120, 120, 6360, 2040};
// The frame height 2040 plus a 120 gap, so condition 2's frame starts at 2280 and ends at 4320,
// just above the OR option at 4440.
constexpr int FrameStep = 2160;
// Inside a frame.
constexpr TwipsRect TaisyoLabelPlace = {180, 360, 1560, 255};
constexpr TwipsRect TaisyoPlace = {1800, 300, 4380, 330};
constexpr TwipsRect FindLabelPlace = {180, 780, 1560, 255};
constexpr TwipsRect FindPlace = {1800, 720, 4380, 330};
constexpr TwipsRect JoukenLabelPlace = {180, 1200, 1560, 255};
// Two comparisons per row; entry k matches JoukenCaptions[k] and the button id k given in
// createCondition.
constexpr TwipsRect JoukenPlaces[4] = {
    {1800, 1170, 2190, 300}, {4020, 1170, 2190, 300}, {1800, 1560, 2190, 300}, {4020, 1560, 2190, 300}};
constexpr TwipsRect OrPlace = {240, 4440, 6000, 300};
constexpr TwipsRect AndPlace = {240, 4800, 6000, 300};
constexpr TwipsRect OkPlace = {3360, 5280, 1440, 420};
constexpr TwipsRect NoPlace = {5040, 5280, 1440, 420};

const QString JoukenCaptions[4] = {QStringLiteral("検索文字列を含む"), QStringLiteral("検索文字列と同等"),
                                   QStringLiteral("検索文字より大きい"), QStringLiteral("検索文字より小さい")};

QLabel *label(const QString &text, QWidget *parent, const TwipsRect &p)
{
    auto *l = new QLabel(text, parent);
    PlaceTwips(l, p);
    return l;
}

} // namespace

frmBuzaiFind::frmBuzaiFind(QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmBuzaiFind"));
    setWindowTitle(QStringLiteral("部材マスタ検索"));
    setFixedSize(TwipsToPixels(FormWidth), TwipsToPixels(FormHeight));
    createControls();
    // Centred on the primary screen's free area; with no screen the dialog stays where Qt puts it.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // Registered before Form_Load, so the dialog is already findable while its controls are being
    // filled.
    loadedDialog = this;
    Form_Load();
}

frmBuzaiFind::~frmBuzaiFind()
{
    // Cleared only when this dialog is still the registered one, so a newer dialog's registration
    // survives.
    if (loadedDialog == this)
        loadedDialog = nullptr;
}

frmBuzaiFind *frmBuzaiFind::Loaded()
{
    return loadedDialog;
}

void frmBuzaiFind::createControls()
{
    for (int i = 0; i < 2; ++i)
        createCondition(i);
    optOr = new QRadioButton(QStringLiteral("検索条件１、２のいずれかを満たす部材の検索"), this);
    optOr->setObjectName(QStringLiteral("optOr"));
    PlaceTwips(optOr, OrPlace);
    optAnd = new QRadioButton(QStringLiteral("検索条件１、２を同時に満たす部材の検索"), this);
    optAnd->setObjectName(QStringLiteral("optAnd"));
    PlaceTwips(optAnd, AndPlace);
    // Groups of their own: the options of the frames are children of the form too.
    auto *join = new QButtonGroup(this);
    join->addButton(optOr);
    join->addButton(optAnd);

    comOk = new QPushButton(QStringLiteral("OK"), this);
    comOk->setObjectName(QStringLiteral("comOk"));
    comOk->setDefault(true);
    PlaceTwips(comOk, OkPlace);
    connect(comOk, &QPushButton::clicked, this, &frmBuzaiFind::comOk_Click);
    comNo = new QPushButton(QStringLiteral("キャンセル"), this);
    comNo->setObjectName(QStringLiteral("comNo"));
    comNo->setAutoDefault(false);
    PlaceTwips(comNo, NoPlace);
    connect(comNo, &QPushButton::clicked, this, &frmBuzaiFind::comNo_Click);
}

void frmBuzaiFind::createCondition(int i)
{
    QGroupBox *frame = new QGroupBox(i == 0 ? QStringLiteral("検索条件1") : QStringLiteral("検索条件2"), this);
    frame->setObjectName(QStringLiteral("fraTaisyou%1").arg(i));
    PlaceTwips(frame, FramePlace.movedDown(i * FrameStep));
    fraTaisyou[std::size_t(i)] = frame;

    lblTaisyo[std::size_t(i)] = label(QStringLiteral("検索対象"), frame, TaisyoLabelPlace);
    auto *list = new QComboBox(frame);
    list->setObjectName(QStringLiteral("cboTaisyo%1").arg(i));
    PlaceTwips(list, TaisyoPlace);
    cboTaisyo[std::size_t(i)] = list;

    lblFind[std::size_t(i)] = label(QStringLiteral("検索する文字列"), frame, FindLabelPlace);
    auto *text = new QLineEdit(frame);
    text->setObjectName(QStringLiteral("txtfind%1").arg(i));
    PlaceTwips(text, FindPlace);
    txtfind[std::size_t(i)] = text;

    lblJouken[std::size_t(i)] = label(QStringLiteral("検索する条件"), frame, JoukenLabelPlace);
    auto *jouken = new QButtonGroup(frame);
    for (int k = 0; k < 4; ++k) {
        auto *option = new QRadioButton(JoukenCaptions[k], frame);
        // optJouken holds both conditions' options in one array at 4*i+k; condition 2's third
        // option is 4*1+2=6.
        option->setObjectName(QStringLiteral("optJouken%1").arg(4 * i + k));
        PlaceTwips(option, JoukenPlaces[k]);
        jouken->addButton(option, k);
        optJouken[std::size_t(4 * i + k)] = option;
    }
}

void frmBuzaiFind::Form_Load()
{
    // Both combos get the same column list; each item's data holds the column number that
    // request() reads.
    const QList<BuzaiFindColumn> columns = BuzaiFindColumns(Kankyo);
    for (int i = 0; i < 2; ++i) {
        QComboBox *list = cboTaisyo[std::size_t(i)];
        for (const BuzaiFindColumn &column : columns)
            list->addItem(column.caption, int(column.column));
        // An empty list keeps no current item, so request() then gives column -1 for that
        // condition.
        if (list->count() > 0)
            list->setCurrentIndex(BuzaiFindListStart(FindTaisyo[std::size_t(i)], list->count()));
        txtfind[std::size_t(i)]->setText(FindText[std::size_t(i)]);
        const int16_t jouken = FindJouken[std::size_t(i)];
        // A kept comparison outside 0-3, such as the -1 of no choice, leaves all four options
        // unchecked.
        if (jouken >= 0 && jouken < 4)
            optJouken[std::size_t(4 * i + jouken)]->setChecked(true);
    }
    (FindOrFlg ? optOr : optAnd)->setChecked(true);
}

BuzaiFindRequest frmBuzaiFind::request() const
{
    BuzaiFindRequest request;
    for (int i = 0; i < 2; ++i) {
        const QVariant column = cboTaisyo[std::size_t(i)]->currentData();
        request.conditions[std::size_t(i)]
            = {int16_t(column.isValid() ? column.toInt() : -1), chosenJouken(i), txtfind[std::size_t(i)]->text()};
    }
    // Any state but AND checked counts as OR, including neither option being checked.
    request.orJoin = !optAnd->isChecked();
    return request;
}

int16_t frmBuzaiFind::chosenJouken(int i) const
{
    for (int k = 0; k < 4; ++k)
        if (optJouken[std::size_t(4 * i + k)]->isChecked())
            return int16_t(k);
    // A condition with no option checked reaches here.
    return -1;
}

void frmBuzaiFind::comOk_Click()
{
    // FormParam is read before it is overwritten with "OK" below; the search runs while the dialog
    // is still open and registered.
    if (FormParam == QStringLiteral("見積")) {
        if (MituBuzaiFindStart)
            MituBuzaiFindStart();
    } else if (frmBuzai *window = frmBuzai::Loaded()) {
        window->BuzaiFindStart();
    }
    FormParam = QStringLiteral("OK");
    remember();
    accept();
}

// Cancel leaves FormParam and the kept conditions as they were, so the host sees no "OK".
void frmBuzaiFind::comNo_Click()
{
    reject();
}

void frmBuzaiFind::remember()
{
    for (int i = 0; i < 2; ++i) {
        // Keeps the place in the list rather than the column number; an empty list stores -1.
        FindTaisyo[std::size_t(i)] = int16_t(cboTaisyo[std::size_t(i)]->currentIndex());
        FindText[std::size_t(i)] = txtfind[std::size_t(i)]->text();
        FindJouken[std::size_t(i)] = chosenJouken(i);
    }
    // Stores -1 for OR and 0 for AND, the values Form_Load tests when it picks which option to
    // check.
    FindOrFlg = optOr->isChecked() ? int16_t(-1) : int16_t(0);
}

void InstallFrmBuzaiFindOpeners()
{
    WindowOpenerHooks::ShowFrmBuzaiFind = [] {
        // The dialog lives on the stack, so once exec returns it is destroyed and Loaded() gives
        // nullptr again.
        frmBuzaiFind dialog(QApplication::activeWindow());
        dialog.exec();
    };
}
