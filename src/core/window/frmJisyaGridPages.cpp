// The column-name page (2, "列名設定") and the cover-item page (3, "表紙設定") of the settings
// dialog are classes of their own; this is the one place that puts them into the dialog and
// tells the frame how to reach them.
#include "core/window/frmJisya.h"

#include <QTabWidget>

#include "core/window/JisyaKoumokuPage.h"
#include "core/window/JisyaMidasiPage.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>

namespace {
// Puts the page into the tab in place of the empty page the frame made.
void replacePage(QTabWidget *tabs, int index, QWidget *pageWidget)
{
    const QString caption = tabs->tabText(index);
    QWidget *old = tabs->widget(index);
    const QSignalBlocker quiet(tabs);
    tabs->removeTab(index);
    tabs->insertTab(index, pageWidget, caption);
    delete old;
}
}

void frmJisya::createGridPages()
{
    auto *midasi = new JisyaMidasiPage;
    midasi->setObjectName(QStringLiteral("page2"));
    replacePage(sstJisya, 2, midasi);
    page[2] = midasi;
    connect(midasi, &JisyaMidasiPage::midasiWritten, this, [this] { MidasiFlg = true; });
    m_midasi.load = [midasi] { midasi->ProcMidasi(); };
    m_midasi.commitPending = [midasi] { midasi->commitPending(); };
    m_midasi.storeToKankyo = [midasi] { midasi->storeToKankyo(); };
    m_midasi.setTabStop = [midasi](bool flag) { midasi->SetTabStopMidasi(flag); };
    m_midasi.enter = [midasi] { midasi->focusGrid(); };

    auto *koumoku = new JisyaKoumokuPage;
    koumoku->setObjectName(QStringLiteral("page3"));
    replacePage(sstJisya, 3, koumoku);
    page[3] = koumoku;
    m_koumoku.load = [koumoku] { koumoku->ProcKoumoku(); };
    m_koumoku.commitPending = [koumoku] { koumoku->commitPending(); };
    m_koumoku.storeToKankyo = [koumoku] { koumoku->storeToKankyo(); };
    m_koumoku.setTabStop = [koumoku](bool flag) {
        koumoku->SetTabStopKoumoku(flag);
        // 変更 is the dialog's default button only while page 3 is shown.
        koumoku->cmdUpdate->setDefault(flag);
    };
    m_koumoku.enter = [koumoku] {
        if (koumoku->cmdUpdate->isEnabled())
            koumoku->cmdUpdate->click();
    };
}
