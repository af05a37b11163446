/*
 * Plays a numbered click from the program's resources through one sound effect per number, made at
 * its first play and reused after. A hook set by setHook takes every play and stop instead.
 * Otherwise play goes on only when the resource exists and an audio output is present, and stop
 * halts every effect loaded so far.
 */
#include "ClickSound.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QPointer>
#include <QUrl>

#ifdef TAMARO_HAVE_MULTIMEDIA
#include <QAudioDevice>
#include <QMediaDevices>
#include <QSoundEffect>
#endif

namespace {
ClickSound::Hook &hook()
{
    static ClickSound::Hook installed;
    return installed;
}

QString resourcePath(int number)
{
    return QStringLiteral(":/sounds/%1.wav").arg(number);
}

#ifdef TAMARO_HAVE_MULTIMEDIA
// One effect per sound, owned by the application object so that it goes before the
// audio back end does at exit.
QHash<int, QPointer<QSoundEffect>> &effects()
{
    static QHash<int, QPointer<QSoundEffect>> loaded;
    return loaded;
}

bool haveAudioOutput()
{
    // Looked up once, at the first play; an audio output that appears later is not seen.
    static const bool present = !QMediaDevices::audioOutputs().isEmpty();
    return present;
}

QSoundEffect *effectFor(int number)
{
    QPointer<QSoundEffect> &slot = effects()[number];
    // Without an application object no effect is made and play stays silent; a later call tries
    // again, as it does when the effect has been deleted.
    if (!slot && QCoreApplication::instance()) {
        slot = new QSoundEffect(QCoreApplication::instance());
        slot->setSource(QUrl(QStringLiteral("qrc") + resourcePath(number)));
    }
    return slot;
}
#endif
}

namespace ClickSound {
void play(int resourceNumber)
{
    if (hook()) {
        hook()(resourceNumber);
        return;
    }
    if (!QFile::exists(resourcePath(resourceNumber)))
        return;
#ifdef TAMARO_HAVE_MULTIMEDIA
    if (!haveAudioOutput())
        return;
    if (QSoundEffect *effect = effectFor(resourceNumber)) {
        // Stopping first makes a click that is still playing start over.
        effect->stop();
        effect->play();
    }
#endif
}

void stop()
{
    if (hook()) {
        hook()(0);
        return;
    }
#ifdef TAMARO_HAVE_MULTIMEDIA
    for (const QPointer<QSoundEffect> &effect : std::as_const(effects()))
        if (effect)
            effect->stop();
#endif
}

void setHook(Hook newHook)
{
    hook() = std::move(newHook);
}
}
