#include "app/WorkDocument.h"

#include "app/AppTexts.h"
#include "app/DocumentFile.h"
#include "platform/qt/MessageBox.h"
#include "studio/StudioCore.h"
#include "platform/qt/FilledText.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QTimer>

namespace {

constexpr char kWorkFileSuffix[] = "mrsd";
constexpr char kHspSuffix[] = "hsp";

QString Filters()
{
    return QString::fromUtf8(kWorkFileFilter) + QStringLiteral(";;") + QString::fromUtf8(kHspScriptFilter);
}

QString Shown(const QString& path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

bool HasSuffix(const QString& path, const char* suffix)
{
    return QFileInfo(path).suffix().compare(QString::fromLatin1(suffix), Qt::CaseInsensitive) == 0;
}

} // namespace

WorkDocument::WorkDocument(StudioCore& core, const QString& recoveryFolder, QObject* parent)
    : QObject(parent)
    , m_core(core)
    , m_recovery(std::make_unique<RecoveryFile>(recoveryFolder))
    , m_recoveryTimer(new QTimer(this))
{
    m_recoveryTimer->setSingleShot(true);
    m_recoveryTimer->setInterval(kRecoveryDelayMs);
    connect(m_recoveryTimer, &QTimer::timeout, this, &WorkDocument::writeRecoveryOnTimer);
    m_chooser = [this](bool save, QString& filter) {
        QWidget* parent = m_window.parent;
        const QString path = filePath();
        const QString folder = path.isEmpty() ? QDir::homePath() : QFileInfo(path).absolutePath();
        if (!save)
            return QFileDialog::getOpenFileName(parent, QString::fromUtf8(kOpenCaption), folder,
                                                QString::fromUtf8(kWorkFileFilter), &filter);
        const QString suggested = path.isEmpty() ? folder : path;
        return QFileDialog::getSaveFileName(parent, QString::fromUtf8(kSaveAsCaption), suggested, Filters(), &filter);
    };
}

WorkDocument::~WorkDocument()
{
    m_core.removeListener(this);
}

void WorkDocument::attach(const Window& window)
{
    m_window = window;
    m_core.addListener(this);
}

void WorkDocument::stepsChanged()
{
    // Every step counts, a menu's too: the file brings the learner back to the page they were on.
    emit titleChanged();
    scheduleRecovery();
}

void WorkDocument::textChanged(const TextChange& /*change*/)
{
    scheduleRecovery();
}

void WorkDocument::documentChanged()
{
    emit titleChanged();
}

void WorkDocument::setFileChooser(FileChooser chooser)
{
    m_chooser = std::move(chooser);
}

QString WorkDocument::filePath() const
{
    return QString::fromStdString(m_core.documentPath());
}

QString WorkDocument::title() const
{
    const QString path = filePath();
    return path.isEmpty() ? QString::fromUtf8(kUntitled) : QFileInfo(path).fileName();
}

bool WorkDocument::isModified() const
{
    return m_core.isModified();
}

bool WorkDocument::hasUnsavedWork() const
{
    // An empty editor holds nothing the learner would miss: it goes without a question.
    return m_core.hasUnsavedWork();
}

bool WorkDocument::hasWorkToRecover() const
{
    return m_core.hasWorkToRecover();
}

bool WorkDocument::confirmDiscard()
{
    if (!hasUnsavedWork())
        return true;
    switch (MessageBox::AskSaveDiscardCancel(m_window.parent, kSaveQuestion)) {
    case MessageBox::Answer::Save:
        return save();
    case MessageBox::Answer::Discard:
        return true;
    default:
        return false;
    }
}

void WorkDocument::becomeNew()
{
    m_core.markSaved(std::string());
    // What the status bar said of the document before (opened, saved) is no longer true.
    if (m_window.showStatus)
        m_window.showStatus(QString());
    emit titleChanged();
}

bool WorkDocument::openFile(const QString& path)
{
    OpenedWork opened;
    QString message;
    const DocumentFile::OpenResult result = DocumentFile::openWorkFile(path, opened, message);
    if (result != DocumentFile::OpenResult::Opened) {
        showMessage(message);
        if (result == DocumentFile::OpenResult::Missing)
            emit fileMissing(path);
        return false;
    }
    if (!confirmDiscard())
        return false;
    const QString absolute = QFileInfo(path).absoluteFilePath();
    restore(std::move(opened), absolute, false);
    emit fileUsed(absolute);
    if (m_window.showStatus)
        m_window.showStatus(FilledText(kOpenedStatus, {Shown(absolute)}));
    return true;
}

bool WorkDocument::openWithDialog()
{
    QString filter;
    const QString path = m_chooser(false, filter);
    return !path.isEmpty() && openFile(path);
}

bool WorkDocument::save()
{
    const QString path = filePath();
    if (path.isEmpty())
        return saveAs();
    return saveTo(path);
}

bool WorkDocument::saveAs()
{
    QString filter;
    QString path = m_chooser(true, filter);
    if (path.isEmpty())
        return false;
    const bool asHsp = HasSuffix(path, kHspSuffix) || filter == QString::fromUtf8(kHspScriptFilter);
    const char* suffix = asHsp ? kHspSuffix : kWorkFileSuffix;
    if (!HasSuffix(path, suffix))
        path += u'.' + QString::fromLatin1(suffix);
    return asHsp ? exportHspScript(path) : saveTo(path);
}

bool WorkDocument::saveTo(const QString& path)
{
    QString message;
    if (!DocumentFile::writeAtomically(path, m_core.saveBytes(), message)) {
        showMessage(message);
        return false;
    }
    const QString saved = QFileInfo(path).absoluteFilePath();
    m_core.markSaved(saved.toStdString());
    // Everything is in the file now: a crash from here on loses nothing.
    m_recoveryTimer->stop();
    m_recovery->remove();
    emit fileUsed(saved);
    if (m_window.showStatus)
        m_window.showStatus(FilledText(kSavedStatus, {Shown(saved)}));
    return true;
}

bool WorkDocument::exportHspScript(const QString& path)
{
    QString message;
    if (!DocumentFile::exportScript(path, QString::fromStdString(m_core.text().utf8()), message)) {
        showMessage(message);
        return false;
    }
    if (m_window.showStatus)
        m_window.showStatus(FilledText(kExportedStatus, {Shown(path)}));
    return true;
}

void WorkDocument::offerRecovery()
{
    std::vector<LeftRecovery> left = m_recovery->takeLeftOvers();
    for (LeftRecovery& recovery : left) {
        OpenedWork recovered;
        QString documentPath;
        QString reason;
        // A recovery file that cannot be read here may still hold the learner's script, or be
        // read by a newer version: it is moved where no start offers it again, and the
        // learner is told where.
        if (!DocumentFile::openRecoveryFile(recovery.path(), recovered, documentPath, reason)) {
            const QString left = Shown(recovery.path());
            const QString kept = recovery.keepAside(m_recovery->asideFolder());
            showMessage(kept.isEmpty() ? FilledText(kRecoveryDamagedLeft, {reason, left})
                                       : FilledText(kRecoveryDamagedKept, {reason, Shown(kept)}));
            continue;
        }
        const MessageBox::Answer answer =
            MessageBox::AskYesNo(m_window.parent, kRecoveryQuestion, MessageBox::Answer::Yes);
        // A box ended without an answer (the program is being ended) keeps the work for next time.
        if (answer == MessageBox::Answer::Cancel)
            return;
        if (answer == MessageBox::Answer::No) {
            recovery.remove();
            continue;
        }
        restore(std::move(recovered), documentPath, true);
        // The work is this instance's now; its own recovery file keeps it from here on.
        writeRecoveryNow();
        recovery.remove();
        if (m_window.showStatus)
            m_window.showStatus(QString::fromUtf8(kRecoveredStatus));
        // Any older ones wait for the next start rather than replace what was just restored.
        return;
    }
}

void WorkDocument::writeRecoveryNow()
{
    m_recoveryTimer->stop();
    if (const std::optional<std::string> snapshot = m_core.recoverySnapshot())
        m_recovery->write(*snapshot);
    else
        m_recovery->remove();
}

void WorkDocument::writeRecoveryOnTimer()
{
    writeRecoveryNow();
    // Said once: the learner can save more often, but a box every few seconds would stop the work.
    if (!m_recovery->problem().isEmpty() && !m_toldRecoveryProblem) {
        m_toldRecoveryProblem = true;
        showMessage(FilledText(kRecoveryNotKept, {m_recovery->problem()}));
    }
}

void WorkDocument::endSession(bool keepRecovery)
{
    m_recoveryTimer->stop();
    if (!keepRecovery)
        m_recovery->remove();
}

void WorkDocument::restore(OpenedWork&& work, const QString& path, bool unsaved)
{
    // The core takes the script, the steps and the name, and turns to the page of the last step.
    m_core.adoptWork(std::move(work), path.toStdString(), unsaved);
    // The learner goes on in the script, not in the page that was shown.
    if (m_window.focusScript)
        m_window.focusScript();
}

void WorkDocument::scheduleRecovery()
{
    if (m_recovery->isEnabled())
        m_recoveryTimer->start();
}

void WorkDocument::showMessage(const QString& message)
{
    MessageBox::ShowWarning(m_window.parent, message.toStdString());
}
