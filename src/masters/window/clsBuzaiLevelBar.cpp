/*
 * Puts the four checkable level buttons on a vertical toolbar, joins them in one exclusive group,
 * and connects each button's click to the callback with its level number.
 */
#include "masters/window/clsBuzaiLevelBar.h"

#include "platform/ResPicture.h"

#include <QAction>
#include <QActionGroup>
#include <QToolBar>

QActionGroup *BuildLevelButtons(QToolBar *bar, QObject *owner, std::function<void(int16_t level)> clicked)
{
    bar->setOrientation(Qt::Vertical);
    bar->setMovable(false);
    bar->setIconSize(QSize(32, 32));
    bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    auto *group = new QActionGroup(owner);
    group->setExclusive(true);
    const QHash<QString, QIcon> images = LoadImageList(QStringLiteral("imglKamoku"));
    const struct {
        const char *key;
        const char *image;
        const char *tip;
    } buttons[] = {
        {"Dai", "Dai1", "大科目を表示します"},
        {"Tyuu", "Tyuu1", "中科目を表示します"},
        {"Syou", "Syou1", "小科目を表示します"},
        {"Buzai", "Buzai", "部材を表示します"},
    };
    for (int16_t level = 1; level <= 4; ++level) {
        // Levels run 1-4 and the table from 0, so level 1 takes the "Dai" entry.
        const auto &b = buttons[level - 1];
        // An image missing from the list gives an empty icon, since QHash::value falls back to a
        // default-constructed QIcon.
        QAction *button = bar->addAction(images.value(QString::fromLatin1(b.image)), QString());
        button->setObjectName(QString::fromLatin1(b.key));
        button->setToolTip(QString::fromUtf8(b.tip));
        button->setCheckable(true);
        group->addAction(button);
        // Only triggered is connected, and Qt emits it for a user's click but not for setChecked,
        // so checking a button in code never runs the callback.
        QObject::connect(button, &QAction::triggered, owner, [clicked, level] { clicked(level); });
    }
    return group;
}
