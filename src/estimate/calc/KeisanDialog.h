#pragma once
// What the calculation-row dialog frmKeisan shows for a calculation kind and what its lists
// offer, so that the dialog only lays out controls and hands the choices to SetKeisanRow.
#include <QString>
#include <QStringList>
#include <cstdint>

// The texts and enabled options of the dialog for a kind (1 小・合計 … 5 歩掛り).
struct KeisanKindSetup {
    QString caption;          // window caption
    QString tourokuCaption;   // caption of the registration panel
    QString kikakuCaption;    // caption of the "word into 規格" option
    bool kaisiEnabled = false;    // 直前の合計からの計算 (小・合計 only; else unchecked)
    bool kikakuEnabled = true;    // 諸経費 puts its percentage into 規格 instead
    int16_t layout = 0;           // ReSize mode: 0 plain, 1 諸経費, 2 歩掛り
};
// The setup of kind 1-5; another kind gives the setup of kind 1.
KeisanKindSetup KeisanSetupOf(int16_t kind);

// "全行", then one entry per rate class 1-5 with its column caption (Kankyo.ColCaption).
QStringList KeisanLineEntries();
// The percentages offered for 諸経費, and the one shown at first.
QStringList KeisanRituEntries();
inline const QString KeisanRituDefault = QStringLiteral("10");
// One entry per labour column 1-10 with its column caption.
QStringList KeisanKakariEntries();

// The heading options are captioned and hidden as those of frmMaru (MarumeOptionCaption,
// MarumeOptionShown).
