// The click sound's module (libmorsiloclick.so): the studio's one use of Qt Multimedia, loaded
// from the program folder on the first click.
#include <QSoundEffect>
#include <QUrl>

extern "C" Q_DECL_EXPORT QObject* morsilo_click_sound_make(QObject* owner, const QUrl* source)
{
    auto* sound = new QSoundEffect(owner);
    sound->setSource(*source);
    return sound;
}
