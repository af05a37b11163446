/*
 * Builds the fixed-size version box from absolutely placed widgets: two resource pictures, a bold
 * version caption, a platform line, a two-line rule, a small-type disclaimer and a default OK
 * button that accepts the dialog. Only the window size is converted from twips; every child
 * rectangle is given in pixels directly. Form_Load then fills the pictures, the title and the
 * caption. The caption comes from the build's TAMARO_VERSION text, split by QVersionNumber.
 */
#include "core/window/frmAbout.h"

#include "core/shared/MdlGenral.h"
#include "platform/MsgBox.h"
#include "platform/ResPicture.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QVersionNumber>

namespace {
QRect pixels(int left, int top, int width, int height)
{
    // The values are already pixels; no twips conversion happens here.
    return QRect(left, top, width, height);
}

QFrame *rule(QWidget *parent, int top, const QColor &colour)
{
    // A 392 by 1 pixel frame filled with the colour; the two calls in the constructor put a grey
    // line at top 190 directly above a white one at 191.
    auto *line = new QFrame(parent);
    line->setGeometry(pixels(12, top, 392, 1));
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, colour);
    line->setPalette(palette);
    return line;
}
}

QString VersionCaption(int major, int minor, int revision)
{
    return QStringLiteral("ﾊﾞｰｼﾞｮﾝ %1.%2.%3").arg(major).arg(minor).arg(revision);
}

QString VersionCaption(const QString &version)
{
    const QVersionNumber number = QVersionNumber::fromString(version);
    // QVersionNumber gives 0 for any missing segment, so "1.2" becomes "ﾊﾞｰｼﾞｮﾝ 1.2.0" and an
    // unreadable text becomes "ﾊﾞｰｼﾞｮﾝ 0.0.0".
    return VersionCaption(number.majorVersion(), number.minorVersion(), number.microVersion());
}

frmAbout::frmAbout(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmAbout"));
    setFixedSize(TwipsToPixels(6240), TwipsToPixels(3975));

    imgTamaro = new QLabel(this);
    imgTamaro->setGeometry(pixels(12, 12, 96, 168));
    imgTitle = new QLabel(this);
    imgTitle->setGeometry(pixels(122, 14, 284, 48));

    lblVersion = new QLabel(this);
    lblVersion->setGeometry(pixels(122, 76, 282, 30));
    lblVersion->setAlignment(Qt::AlignCenter);
    QFont versionFont = lblVersion->font();
    versionFont.setBold(true);
    // The caption is bold at 14.25 pt.
    versionFont.setPointSizeF(14.25);
    lblVersion->setFont(versionFont);

    Label1 = new QLabel(QStringLiteral("For 32-bit Windows Model"), this);
    Label1->setGeometry(pixels(122, 112, 282, 22));
    Label1->setAlignment(Qt::AlignCenter);

    rule(this, 190, QColor(0x80, 0x80, 0x80));
    rule(this, 191, Qt::white);

    lblDisclaimer = new QLabel(
        QStringLiteral("本ソフトウェアは現状のまま無保証で提供されます。本ソフトウェアの使用または"
                       "使用できないことにより生じたいかなる損害についても、作者は責任を負いません。"),
        this);
    lblDisclaimer->setGeometry(pixels(12, 198, 296, 58));
    lblDisclaimer->setWordWrap(true);
    lblDisclaimer->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont smallType = lblDisclaimer->font();
    smallType.setPointSizeF(7.5);
    lblDisclaimer->setFont(smallType);

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setGeometry(pixels(320, 222, 84, 28));
    cmdOK->setDefault(true);
    // OK accepts, and as the default button Enter presses it too.
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);

    // Runs last, because it fills labels that are created above.
    Form_Load();
}

void frmAbout::Form_Load()
{
    imgTitle->setPixmap(LoadResPicture(110));
    imgTamaro->setPixmap(LoadResPicture(109));
    setWindowTitle(AppTitle + QStringLiteral("のﾊﾞｰｼﾞｮﾝ情報"));
    lblVersion->setText(VersionCaption(QStringLiteral(TAMARO_VERSION)));
}
