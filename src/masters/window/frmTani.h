#pragma once
// The unit window: lists the units of the unit master, adds, renames and deletes them, and
// sets the order in which every unit picker lists them (Kankyo.TaniOrder). It keeps no
// database of its own: a picker instance that is never shown does every read and write, and
// the grid shows that picker's unit set.
#include <QWidget>

#include <array>
#include <cstdint>

class CtrTani;
class DbGrid;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class RecordsetModel;

class frmTani : public QWidget {
    Q_OBJECT
public:
    explicit frmTani(QWidget *parent = nullptr);
    ~frmTani() override;

    // The open unit window, or nullptr.
    static frmTani *Loaded();

    DbGrid *tdbgrdTani = nullptr;
    QLineEdit *txtTani = nullptr;
    QPushButton *cmdInsert = nullptr;
    QPushButton *cmdUpdate = nullptr;
    QPushButton *cmdDel = nullptr;
    QGroupBox *Frame1 = nullptr;
    std::array<QRadioButton *, 3> optSort{};
    QPushButton *cmdOk = nullptr;
    CtrTani *ctrTani = nullptr;

    // The AutoNo (as text) of the unit shown in txtTani; empty for a new name.
    QString txtTaniTag() const { return m_tag; }

    void cmdInsert_Click();
    void cmdUpdate_Click();
    void cmdDel_Click();
    void cmdOk_Click();

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildControls();
    void Form_Load();
    void setUpGrid();
    // Opens the picker's set in that order and shows it in the grid.
    void showUnits(int16_t sortNo);
    int16_t markedSort() const;
    void optSort_Click(int index);
    void tdbgrdTani_RowColChange();
    // The steps of 追加登録, run inside the caller's error handling.
    void insertTyped();
    void clearText();
    static bool isBlank(const QString &text);
    static void refuseDuplicate();

    RecordsetModel *datTani = nullptr;
    QString m_tag;
    bool m_addFlag = false;
};

// Makes ShowFrmTani and UnloadFrmTani open and close this window (once, at start-up).
void InstallFrmTaniOpeners();
