#pragma once
// The addressee dialog "宛名登録": edits the names of the addressee file Tokui.qvd.
#include <QDialog>

class QLineEdit;
class QListWidget;
class QPushButton;

class frmTokui : public QDialog {
    Q_OBJECT
public:
    explicit frmTokui(QWidget *parent = nullptr);

    // The list index (as text) of the entry shown in txtTokui, or "" for a new name.
    const QString &txtTokuiTag() const { return m_txtTokuiTag; }

    QListWidget *lstTokui = nullptr;
    QPushButton *cmdInsert = nullptr;
    QPushButton *cmdUpdate = nullptr;
    QPushButton *cmdDel = nullptr;
    QLineEdit *txtTokui = nullptr;
    QPushButton *cmdOk = nullptr;
    QPushButton *cmdNo = nullptr;

    void cmdInsert_Click();
    void cmdUpdate_Click();
    void cmdDel_Click();
    void cmdOk_Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createControls();
    void lstTokui_Click(int row);
    // Adds the name at its sorted place, as the sorted list box does.
    void addSorted(const QString &name);
    int taggedRow() const;
    void clearText();

    QString m_txtTokuiTag;
};
