#pragma once
// Page "表紙設定" of the settings dialog: the frame "表紙設定" with the grid tdbgrdKoumoku of the
// twelve cover-item names, and the frame "項目マスタ" with the choice list of the item current
// in the grid, its edit box and the buttons 追加, 変更 and 削除. The names reach Kankyo on OK;
// every change of a list is in Koumoku.qvd at once.
// moc reads the class alone; the records' header is more C++ than it parses.
#ifndef Q_MOC_RUN
#include "core/JisyaKoumokuList.h"
#include "core/mdlKankyo.h"
#endif

#include <QWidget>

#include <array>

class JisyaGridView;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableView;

class JisyaKoumokuPage : public QWidget {
    Q_OBJECT
public:
    explicit JisyaKoumokuPage(QWidget *parent = nullptr);

    // Sets the grid up and fills KoumokuData from Kankyo.KoumokuName; current column 1. The
    // list of the current item is loaded when the page is first shown.
    void ProcKoumoku();
    void commitPending();
    // KoumokuName(i) := row i as typed.
    void storeToKankyo();
    // The page's controls are tab stops while it is shown; 変更 is enabled only then.
    void SetTabStopKoumoku(bool flag = true);

    QTableView *tdbgrdKoumoku = nullptr;
    QListWidget *lstkoumoku = nullptr;
    QLineEdit *txtKoumoku = nullptr;
    // 変更 is the dialog's default button while page 3 is shown (the frame sets it).
    QPushButton *cmdInsert = nullptr, *cmdUpdate = nullptr, *cmdDel = nullptr;
    QGroupBox *fraHyousi = nullptr;
    QGroupBox *Frame4 = nullptr;

    std::array<QString, KoumokuCount> KoumokuData;
    // The index (as text) of the list entry shown in txtKoumoku, or "" for a new entry.
    const QString &txtKoumokuTag() const { return m_tag; }

    void cmdInsert_Click();
    void cmdUpdate_Click();
    void cmdDel_Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    friend class KoumokuModel;
    JisyaGridView *grid() const;
    void createGrid();
    void createListFrame();
    void rowColChange();
    void lstkoumoku_Click(int row);
    int currentItem() const;
    KoumokuListEdit editState() const;
    // Shows the outcome of a list operation: the changed list saved, a beep, or the message.
    void apply(KoumokuListResult result, const KoumokuListEdit &edit);
    void showList(const QStringList &entries);

    class KoumokuModel *m_model = nullptr;
    QString m_tag;
    bool m_listShown = false;
    bool m_filling = false;
};
