#include "app/RecoveryFile.h"

#include "app/AppTexts.h"
#include "platform/AtomicFile.h"
#include "platform/qt/UserFolders.h"
#include "workfile/WorkFile.h"
#include "platform/qt/FilledText.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>
#include <QUuid>

#include <algorithm>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

constexpr char kRecoverySuffix[] = ".mrsd";
constexpr char kLockSuffix[] = ".lock";
constexpr char kAsideFolderName[] = "damaged";

QByteArray Native(const QString& path)
{
    return QFile::encodeName(path);
}

// A folder of this user's own that no other user can look into: made here with 0700 when it is
// missing; one that is a link or belongs to someone else is never used. An older folder that
// others could read is closed.
bool MakeOwnFolder(const QString& folder)
{
#ifdef _WIN32
    return QDir().mkpath(folder);
#else
    const QByteArray native = Native(folder);
    struct stat status {};
    if (::lstat(native.constData(), &status) != 0) {
        const QString parent = QFileInfo(folder).absolutePath();
        if (!QDir().mkpath(parent) || (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST))
            return false;
        if (::lstat(native.constData(), &status) != 0)
            return false;
    }
    if (!S_ISDIR(status.st_mode) || status.st_uid != ::geteuid())
        return false;
    return (status.st_mode & 077) == 0 || ::chmod(native.constData(), 0700) == 0;
#endif
}

bool IsOwnFolder(const QString& folder)
{
#ifdef _WIN32
    return QFileInfo(folder).isDir();
#else
    struct stat status {};
    return ::lstat(Native(folder).constData(), &status) == 0 && S_ISDIR(status.st_mode) &&
           status.st_uid == ::geteuid();
#endif
}

QString LockPathOf(const QString& recoveryPath)
{
    return recoveryPath.chopped(static_cast<qsizetype>(sizeof kRecoverySuffix - 1)) + QString::fromLatin1(kLockSuffix);
}

// True when no running instance holds the lock; it is then held by the caller.
std::unique_ptr<QLockFile> LockIfAbandoned(const QString& lockPath)
{
    auto lock = std::make_unique<QLockFile>(lockPath);
    // A lock is held while its process runs, however long that is; only a process that is gone
    // leaves a stale one.
    lock->setStaleLockTime(0);
    if (lock->tryLock(0))
        return lock;
    // A process of this program that was killed may have had the number this one has now: its
    // lock then looks held, but this instance holds no lock of that name.
    qint64 pid = 0;
    QString host;
    QString application;
    if (lock->error() == QLockFile::LockFailedError && lock->getLockInfo(&pid, &host, &application) &&
        pid == QCoreApplication::applicationPid() && lock->removeStaleLockFile() && lock->tryLock(0))
        return lock;
    return nullptr;
}

} // namespace

LeftRecovery::LeftRecovery(QString path, std::unique_ptr<QLockFile> lock)
    : m_path(std::move(path))
    , m_lock(std::move(lock))
{
}

LeftRecovery::LeftRecovery(LeftRecovery&&) noexcept = default;
LeftRecovery& LeftRecovery::operator=(LeftRecovery&&) noexcept = default;
LeftRecovery::~LeftRecovery() = default;

void LeftRecovery::remove()
{
    QFile::remove(m_path);
    m_lock.reset();  // unlocking removes the lock file
}

QString LeftRecovery::keepAside(const QString& asideFolder)
{
    if (!MakeOwnFolder(asideFolder))
        return {};
    // A name of its own in the folder aside: an older file kept there stays too.
    const QFileInfo file(m_path);
    QString target = asideFolder + u'/' + file.fileName();
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = asideFolder + u'/' + file.completeBaseName() + QStringLiteral("-%1.").arg(n) + file.suffix();
    if (!QFile::rename(m_path, target))
        return {};
    m_lock.reset();
    return target;
}

RecoveryFile::RecoveryFile(QString folder)
    : m_folder(std::move(folder))
    , m_name(QUuid::createUuid().toString(QUuid::WithoutBraces))
{
}

RecoveryFile::~RecoveryFile() = default;

QString RecoveryFile::defaultFolder()
{
    // Without a data folder of the user's the desktop's rules would make a home of our own.
    if (!UserFolders::DataHome())
        return {};
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return data.isEmpty() ? QString() : data + QStringLiteral("/recovery");
}

QString RecoveryFile::path() const
{
    return isEnabled() ? m_folder + u'/' + m_name + QString::fromLatin1(kRecoverySuffix) : QString();
}

bool RecoveryFile::exists() const
{
    return isEnabled() && QFileInfo::exists(path());
}

QString RecoveryFile::asideFolder() const
{
    return isEnabled() ? m_folder + u'/' + QString::fromLatin1(kAsideFolderName) : QString();
}

bool RecoveryFile::prepareFolder()
{
    if (MakeOwnFolder(m_folder))
        return true;
    m_problem = FilledText(kRecoveryFolderNotOwn, {QDir::toNativeSeparators(m_folder)});
    return false;
}

bool RecoveryFile::isOwnFolder() const
{
    return IsOwnFolder(m_folder);
}

bool RecoveryFile::lockOwnFile()
{
    if (m_lock != nullptr)
        return true;
    if (!prepareFolder())
        return false;
    auto lock = std::make_unique<QLockFile>(LockPathOf(path()));
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0)) {
        m_problem = FilledText(kRecoveryFolderNotWritable,
                                {QDir::toNativeSeparators(m_folder),
                                 QString::fromStdString(WorkFile::SaveReason(Native(path()).toStdString(),
                                                                             AtomicFile::Failure::CannotCreate))});
        return false;
    }
    m_lock = std::move(lock);
    return true;
}

bool RecoveryFile::write(const std::string& bytes)
{
    // The lock comes before the file, so that no other instance ever sees the file unlocked.
    if (!isEnabled())
        return false;
    if (!lockOwnFile())
        return false;
    const std::string local = Native(path()).toStdString();
    const AtomicFile::Failure failure = AtomicFile::Write(local, bytes, {.ownerOnly = true, .durable = true});
    if (failure != AtomicFile::Failure::None) {
        m_problem = FilledText(kRecoveryFolderNotWritable,
                                {QDir::toNativeSeparators(m_folder), QString::fromStdString(WorkFile::SaveReason(local, failure))});
        return false;
    }
    m_problem.clear();
    return true;
}

void RecoveryFile::remove()
{
    if (isEnabled())
        QFile::remove(path());
}

std::vector<LeftRecovery> RecoveryFile::takeLeftOvers() const
{
    std::vector<LeftRecovery> left;
    // The files of a folder that is not this user's own are no work of this user's.
    if (!isEnabled() || !isOwnFolder())
        return left;
    // An instance killed after it took its lock but before it wrote a file (or after a save
    // removed it) leaves a lock alone; once its process is gone nobody else removes it.
    const QFileInfoList locks = QDir(m_folder).entryInfoList({QStringLiteral("*") + QString::fromLatin1(kLockSuffix)},
                                                             QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QFileInfo& lockFile : locks) {
        const QString recovery = lockFile.absoluteFilePath().chopped(static_cast<qsizetype>(sizeof kLockSuffix - 1)) +
                                 QString::fromLatin1(kRecoverySuffix);
        if (QFileInfo::exists(recovery) || recovery == QFileInfo(path()).absoluteFilePath())
            continue;
        // Taken for a moment and let go at once: unlocking removes the lock file.
        LockIfAbandoned(lockFile.absoluteFilePath()).reset();
    }
    const QFileInfoList files = QDir(m_folder).entryInfoList({QStringLiteral("*") + QString::fromLatin1(kRecoverySuffix)},
                                                             QDir::Files | QDir::NoSymLinks, QDir::Time);
    for (const QFileInfo& file : files) {
        const QString recovery = file.absoluteFilePath();
        if (recovery == QFileInfo(path()).absoluteFilePath())
            continue;
        std::unique_ptr<QLockFile> lock = LockIfAbandoned(LockPathOf(recovery));
        // An instance that ended cleanly just now removed its file before it let the lock go.
        if (lock != nullptr && QFileInfo::exists(recovery))
            left.emplace_back(recovery, std::move(lock));
    }
    return left;
}
