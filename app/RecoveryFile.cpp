#include "app/RecoveryFile.h"

#include "platform/qt/UserFolders.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUuid>

#include <algorithm>

namespace {

constexpr char kRecoverySuffix[] = ".mrsd";
constexpr char kLockSuffix[] = ".lock";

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

bool RecoveryFile::lockOwnFile()
{
    if (m_lock != nullptr)
        return true;
    if (!QDir().mkpath(m_folder))
        return false;
    auto lock = std::make_unique<QLockFile>(LockPathOf(path()));
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0))
        return false;
    m_lock = std::move(lock);
    return true;
}

bool RecoveryFile::write(const std::string& bytes)
{
    // The lock comes before the file, so that no other instance ever sees the file unlocked.
    if (!isEnabled() || !lockOwnFile())
        return false;
    QSaveFile file(path());
    return file.open(QIODevice::WriteOnly) &&
           file.write(bytes.data(), static_cast<qint64>(bytes.size())) == static_cast<qint64>(bytes.size()) &&
           file.commit();
}

void RecoveryFile::remove()
{
    if (isEnabled())
        QFile::remove(path());
}

std::vector<LeftRecovery> RecoveryFile::takeLeftOvers() const
{
    std::vector<LeftRecovery> left;
    if (!isEnabled())
        return left;
    const QFileInfoList files = QDir(m_folder).entryInfoList({QStringLiteral("*") + QString::fromLatin1(kRecoverySuffix)},
                                                             QDir::Files, QDir::Time);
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
