#pragma once

#include <QString>

#include <string>

class QObject;

/// The click the tutorial pane plays when it copies a step's code. Qt Multimedia and the audio
/// system's libraries (about twenty) come with a module of ours, libmorsiloclick.so, that is
/// loaded on the first click, so that the studio starts without them. The module is taken only
/// from the folder given (the program's own), never found on a search path. Without the module
/// or an audio device the click is silent.
class ClickSound {
public:
    /// The module's file and its one function, with C linkage so that its name is the same in
    /// every build: makes the player of the sound at source (a QSoundEffect, owned by owner) and
    /// returns it.
    static constexpr const char* kModuleFile = "libmorsiloclick.so";
    static constexpr const char* kMakeFunction = "morsilo_click_sound_make";

    /// owner holds the player once made; moduleFolder is the folder of the module (the program
    /// folder, ending with a separator or not).
    ClickSound(QObject* owner, std::string moduleFolder, QString source);

    /// Plays the sound; the first call loads the module and makes the player.
    void play();
    /// Whether a player was made (false before the first play, or without the module).
    bool hasPlayer() const { return m_player != nullptr; }

private:
    QObject* makePlayer() const;

    QObject* m_owner;
    std::string m_moduleFolder;
    QString m_source;
    QObject* m_player = nullptr;
    bool m_tried = false;
};
