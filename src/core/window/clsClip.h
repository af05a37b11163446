#pragma once
// Makes the estimate window recompute its edit commands whenever a cover-page field gets
// the focus, is clicked, or has a key or mouse button released, so that Cut, Copy and
// Paste follow the field. The estimate window hands in its command refresh.
#include <QObject>
#include <QPointer>

#include <functional>

class QComboBox;
class QLineEdit;

class clsClip : public QObject {
    Q_OBJECT
public:
    // Called with True after every event of an attached field.
    using CommandRefresh = std::function<void(bool onFlg)>;

    explicit clsClip(CommandRefresh setCommandAll, QObject *parent = nullptr);
    ~clsClip() override;

    void SetTextClip(QLineEdit *textBox);
    void UnSetTextClip();
    void SetCboClip(QComboBox *comboBox);
    void UnSetCboClip();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();

    CommandRefresh m_setCommandAll;
    QPointer<QLineEdit> TextClip;
    QPointer<QComboBox> CboClip;
    QMetaObject::Connection m_cboClick;
};
