/*
 * Shows a print document's pages in a tool window that owns the PrintDoc and the PrintDocView
 * drawing it, with page buttons, a zoom box, a print button and a close button laid out in twips.
 * The zoom box's handlers set the document's zoom. m_settingZoomText marks text the code itself
 * writes into the box, so cboZoom_Change ignores it. The print button hides the window, then
 * either repeats the kept run through rePrntMain or sends the pages already built to the kept
 * printer. Error reports from the document become a message box or set PrnCancel.
 */
#include "frmPrintView.h"

#include "core/shared/Folders.h"
#include "platform/CommonDialog.h"
#include "platform/MsgBox.h"
#include "platform/PrintDoc.h"
#include "platform/PrintDocView.h"
#include "platform/UiSupport.h"
#include "platform/VbRuntime.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>

namespace {

// The window counts in whole pixels of 15 twips, as its form was drawn.
constexpr int ScreenTwipsPerPixel = 15;

// The zoom as the box shows it: plain digits ("080" becomes "80").
QString plainNumber(double value)
{
    // 'g' with 15 digits drops trailing zeros and leading zeros: 80.0 gives "80", 75.5 gives
    // "75.5".
    return QString::number(value, 'g', 15);
}

// The file the PDF printer writes, asked when a run sends its pages there; "" when the user
// cancels, which stops the run as the progress window's cancel does. The document's name is
// proposed without its extension.
QString askPdfFile(const QString &docName)
{
    CommonDialog dialog;
    dialog.DialogTitle = QStringLiteral("PDF ファイルの保存");
    dialog.Filter = QStringLiteral("PDF ファイル (*.pdf)|*.pdf");
    dialog.FilterIndex = 1;
    dialog.DefaultExt = QStringLiteral(".pdf");
    dialog.Flags = CdlFlags::OverwritePrompt | CdlFlags::HideReadOnly | CdlFlags::PathMustExist;
    dialog.InitDir = MituPath;
    dialog.FileName = PdfFileName(docName);
    return dialog.ShowSave();
}

} // namespace

frmPrintView::frmPrintView(QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setWindowTitle(QStringLiteral("印刷イメージ"));
    setSizeGripEnabled(true);
    m_doc = new PrintDoc(this);
    buildControls();
    // Integer division gives 677 by 400 pixels.
    resize(10155 / ScreenTwipsPerPixel, 6000 / ScreenTwipsPerPixel);
    connect(m_doc, &PrintDoc::errorReported, this, &frmPrintView::vsprnMain_Error);
    // DocName is read when the document asks for the file, not here.
    m_doc->pdfPathRequest = [this] { return askPdfFile(m_doc->DocName); };
}

frmPrintView::~frmPrintView() = default;

void frmPrintView::buildControls()
{
    m_cmdPrint = new QPushButton(QStringLiteral("印刷"), this);
    PlaceTwips(m_cmdPrint, {120, 60, 1095, 315});
    // The other buttons turn autoDefault off, so Enter prints even when one of them has focus.
    m_cmdPrint->setDefault(true);
    m_cmdPrint->setAutoDefault(true);
    connect(m_cmdPrint, &QPushButton::clicked, this, &frmPrintView::cmdPrint_Click);

    m_lblPage = new QLabel(QStringLiteral("1 枚目 "), this);
    PlaceTwips(m_lblPage, {1320, 60, 1155, 300});
    m_lblPage->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_lblPage->setFrameShape(QFrame::Box);
    m_lblPage->setAutoFillBackground(true);
    QPalette white = m_lblPage->palette();
    white.setColor(QPalette::Window, Qt::white);
    m_lblPage->setPalette(white);

    struct PageButton {
        int index;
        int left;
        const char *caption;
    } const buttons[] = {{2, 2580, "≪ 先頭頁"}, {0, 3780, "＜ 前頁"}, {1, 4980, "次頁 ＞"}, {3, 6180, "最終頁 ≫"}};
    for (const PageButton &b : buttons) {
        auto *button = new QPushButton(QString::fromUtf8(b.caption), this);
        PlaceTwips(button, {b.left, 60, 1095, 315});
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, [this, index = b.index] { cmdPage_Click(index); });
        m_cmdPage.at(std::size_t(b.index)) = button;
    }

    auto *label1 = new QLabel(QStringLiteral("拡大率"), this);
    PlaceTwips(label1, {7380, 120, 555, 195});

    m_cboZoom = new QComboBox(this);
    m_cboZoom->setEditable(true);
    m_cboZoom->setInsertPolicy(QComboBox::NoInsert);
    PlaceTwips(m_cboZoom, {8040, 60, 795, 300});
    m_cboZoom->setEditText(QStringLiteral("75"));
    // Fires on typing and on setEditText alike; activated fires only when a list item is picked.
    connect(m_cboZoom, &QComboBox::editTextChanged, this, [this] { cboZoom_Change(); });
    connect(m_cboZoom, &QComboBox::activated, this, [this] { cboZoom_Click(); });

    m_cmdEnd = new QPushButton(QStringLiteral("閉じる"), this);
    PlaceTwips(m_cmdEnd, {8940, 60, 1095, 315});
    m_cmdEnd->setAutoDefault(false);
    connect(m_cmdEnd, &QPushButton::clicked, this, &frmPrintView::cmdEnd_Click);

    m_view = new PrintDocView(m_doc, this);
    PlaceTwips(m_view, {120, 420, 9915, 5595});
    connect(m_view, &PrintDocView::doubleClicked, this, &frmPrintView::vsprnMain_DblClick);
}

void frmPrintView::SetPreviewZoomList()
{
    const QString text = m_cboZoom->currentText();
    // clear() also changes the edit text; the flag keeps those changes from reaching the document
    // before the saved text is put back.
    m_settingZoomText = true;
    m_cboZoom->clear();
    m_cboZoom->addItems({QStringLiteral("200"), QStringLiteral("150"), QStringLiteral("100"),
                         QStringLiteral("75"), QStringLiteral("50")});
    m_cboZoom->setEditText(text);
    m_settingZoomText = false;
}

void frmPrintView::cboZoom_Change()
{
    if (m_settingZoomText)
        return;
    const double v = Val(m_cboZoom->currentText());
    // Out-of-range text is ignored while typing: "3" and "30" leave the zoom as it was, "300"
    // applies it.
    if (v == 0 || v < 50 || v > 300)
        return;
    m_doc->setZoom(v);
    const QString plain = plainNumber(v);
    // "080" gives 80 and is rewritten as "80"; the flag stops that rewrite from running this
    // handler again.
    if (m_cboZoom->currentText() != plain) {
        m_settingZoomText = true;
        m_cboZoom->setEditText(plain);
        m_settingZoomText = false;
    }
}

void frmPrintView::cboZoom_Click()
{
    // No range check here; every list item lies within 50 to 300.
    m_doc->setZoom(Val(m_cboZoom->currentText()));
}

void frmPrintView::vsprnMain_DblClick()
{
    // Empties the box; the zoom stays.
    m_settingZoomText = true;
    m_cboZoom->setEditText(QString());
    m_settingZoomText = false;
}

void frmPrintView::cmdPage_Click(int index)
{
    const int current = m_doc->PreviewPage();
    switch (index) {
    case 0: m_doc->setPreviewPage(current - 1); break;
    case 1: m_doc->setPreviewPage(current + 1); break;
    case 2: m_doc->setPreviewPage(1); break;
    case 3: m_doc->setPreviewPage(m_doc->PageCount()); break;
    default: break;
    }
    // The control keeps the page within the document, so the label never names a page that
    // does not exist.
    m_lblPage->setText(QStringLiteral(" %1 枚目 ").arg(m_doc->PreviewPage()));
}

void frmPrintView::cmdPrint_Click()
{
    // Copied before accept(), because the repeat unloads this window, and the window is deleted
    // once events run, while the copies are still in use.
    const PrintRunArgs args = Kept;
    const auto repeat = rePrntMain;
    accept();
    QCoreApplication::processEvents();
    if (repeat) {
        repeat(args);
        return;
    }
    // An empty kept device leaves the document's current printer in place.
    m_doc->Copies = args.Busu;
    if (!args.Device.isEmpty())
        m_doc->Device = args.Device;
    m_doc->SendToDevice();
}

void frmPrintView::cmdEnd_Click()
{
    done(QDialog::Rejected);
}

void frmPrintView::reject()
{
    // Escape and the title bar's close button come here, so they close the window the same way 閉じる
    // does.
    cmdEnd_Click();
}

void frmPrintView::vsprnMain_Error(int code)
{
    // Only start and output failures are shown; other codes pass silently.
    if (code == PrintErrors::PrinterStart || code == PrintErrors::PrinterOutput) {
        const QString cr = QStringLiteral("\r");
        MsgBox(QStringLiteral("プリンタにエラーが発生しました。　") + cr + cr
                   + QStringLiteral("Source = VsView　　Code = ") + QString::number(code) + cr
                   + QStringLiteral("プリンタの設定や、電源、用紙などを確認してください。"),
               Vb::Exclamation + Vb::AbortRetryIgnore);
    } else if (code == PrintErrors::UserCancel) {
        // PrntMain reads -1 as a cancelled run: it skips the preview and unloads this window.
        PrnCancel = -1;
    }
}

void frmPrintView::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // The control fills the window below the buttons; a window made very small keeps the
    // control's last size. The window's own size includes its frame.
    const QSize outer = frameGeometry().size() * ScreenTwipsPerPixel;
    // Heights are compared in twips: a window taller than 58 pixels gives the view the frame
    // height less 900 twips, so a 430-pixel frame gives (6450 - 900) / 15 = 370 pixels.
    if (height() * ScreenTwipsPerPixel > 880)
        m_view->resize(m_view->width(), (outer.height() - 900) / ScreenTwipsPerPixel);
    // Width works the same way with 400 twips: a 693-pixel frame gives (10395 - 400) / 15 = 666
    // pixels.
    if (width() * ScreenTwipsPerPixel > 220)
        m_view->resize((outer.width() - 400) / ScreenTwipsPerPixel, m_view->height());
}
