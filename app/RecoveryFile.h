#pragma once

#include <QString>

#include <memory>
#include <string>
#include <vector>

class QLockFile;

/// A recovery file left by an instance of the program that ended without a clean exit (it was
/// killed, or it crashed). It stays locked for the holder, so that no other instance starting
/// at the same time offers it too.
class LeftRecovery {
public:
    LeftRecovery(QString path, std::unique_ptr<QLockFile> lock);
    LeftRecovery(LeftRecovery&&) noexcept;
    LeftRecovery& operator=(LeftRecovery&&) noexcept;
    /// Lets it go without removing it: the next start offers it again.
    ~LeftRecovery();

    /// The work file's path.
    const QString& path() const { return m_path; }
    /// Removes the file and its lock: the learner restored it or turned it down.
    void remove();
    /// Moves a file that cannot be restored into the folder aside, where no start offers it
    /// again but the learner can still find it, and lets its lock go. The file's new path;
    /// empty when it could not be moved (it then stays where it was).
    QString keepAside(const QString& asideFolder);

private:
    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
};

/// The recovery file of this running instance: the learner's work in the work-file format,
/// written a few seconds after each change, so that a crash costs at most those seconds. Each
/// instance locks a file beside its own, so two running instances never share one, and a file
/// left by an instance that no longer runs can be told from one still in use.
class RecoveryFile {
public:
    /// The recovery files live in folder, which is made at the first write; with an empty
    /// folder nothing is ever written.
    explicit RecoveryFile(QString folder);
    /// Keeps the file (a clean exit removes it first) and gives up the lock.
    ~RecoveryFile();

    RecoveryFile(const RecoveryFile&) = delete;
    RecoveryFile& operator=(const RecoveryFile&) = delete;

    /// The folder of the program's data, when the user has a data folder of their own;
    /// empty otherwise (no home to make one in), and then no recovery file is written.
    static QString defaultFolder();

    /// True when the instance writes recovery files at all.
    bool isEnabled() const { return !m_folder.isEmpty(); }
    /// This instance's recovery file.
    QString path() const;
    /// True while this instance's recovery file exists.
    bool exists() const;

    /// Writes the bytes as this instance's recovery file, atomically: a kill in the middle
    /// leaves the previous one whole. The file is the user's alone (0600, in a folder of 0700),
    /// as the learner's script is private. False when it cannot be written; problem() then
    /// says why, naming the folder.
    bool write(const std::string& bytes);
    /// Why the last write failed, as the learner reads it; empty after a write that worked.
    const QString& problem() const { return m_problem; }
    /// The folder that recovery files that cannot be restored are moved into.
    QString asideFolder() const;
    /// Removes this instance's recovery file (after a save, and at a clean exit).
    void remove();

    /// The recovery files of instances that no longer run, newest first, each locked for the
    /// caller. Those of running instances, this one's included, are left alone; the locks of
    /// instances that ended before they wrote a file are cleaned up. A folder that is not one
    /// this user made (a link, another user's) is not read at all.
    std::vector<LeftRecovery> takeLeftOvers() const;

private:
    bool lockOwnFile();
    bool prepareFolder();
    bool isOwnFolder() const;

    QString m_folder;
    QString m_name;
    QString m_problem;
    std::unique_ptr<QLockFile> m_lock;
};
