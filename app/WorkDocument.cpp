#include "app/WorkDocument.h"

#include "app/AppTexts.h"
#include "app/DocumentFile.h"
#include "model/ScriptModel.h"
#include "platform/qt/MessageBox.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QTextDocument>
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

WorkDocument::WorkDocument(ScriptModel& model, const QString& recoveryFolder, QObject* parent)
    : QObject(parent)
    , m_model(model)
    , m_recovery(std::make_unique<RecoveryFile>(recoveryFolder))
    , m_recoveryTimer(new QTimer(this))
{
    m_recoveryTimer->setSingleShot(true);
    m_recoveryTimer->setInterval(kRecoveryDelayMs);
    connect(m_recoveryTimer, &QTimer::timeout, this, &WorkDocument::writeRecoveryOnTimer);
    m_chooser = [this](bool save, QString& filter) {
        QWidget* parent = m_window.parent;
        const QString folder = m_path.isEmpty() ? QDir::homePath() : QFileInfo(m_path).absolutePath();
        if (!save)
            return QFileDialog::getOpenFileName(parent, QString::fromUtf8(kOpenCaption), folder,
                                                QString::fromUtf8(kWorkFileFilter), &filter);
        const QString suggested = m_path.isEmpty() ? folder : m_path;
        return QFileDialog::getSaveFileName(parent, QString::fromUtf8(kSaveAsCaption), suggested, Filters(), &filter);
    };
}

WorkDocument::~WorkDocument() = default;

void WorkDocument::attach(const Window& window)
{
    m_window = window;
    QTextDocument* text = m_window.editor->document();
    connect(text, &QTextDocument::modificationChanged, this, &WorkDocument::titleChanged);
    connect(m_window.editor, &QPlainTextEdit::textChanged, this, &WorkDocument::scheduleRecovery);
}

void WorkDocument::setFileChooser(FileChooser chooser)
{
    m_chooser = std::move(chooser);
}

QString WorkDocument::title() const
{
    return m_path.isEmpty() ? QString::fromUtf8(kUntitled) : QFileInfo(m_path).fileName();
}

bool WorkDocument::isModified() const
{
    // The editor's own mark follows its undo stack, which knows nothing of the steps: they are
    // compared with the saved ones, so that undoing the typing leaves a step taken meanwhile
    // marked as unsaved.
    return m_window.editor->document()->isModified() || m_model.History() != m_savedSteps;
}

bool WorkDocument::hasUnsavedWork() const
{
    // An empty editor holds nothing the learner would miss: it goes without a question.
    return isModified() && !m_window.editor->document()->isEmpty();
}

bool WorkDocument::hasWorkToRecover() const
{
    return isModified() && (!m_window.editor->document()->isEmpty() || m_model.StepCount() > 0);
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
    m_path.clear();
    markSaved();
    // What the status bar said of the document before (opened, saved) is no longer true.
    if (m_window.showStatus)
        m_window.showStatus(QString());
    emit titleChanged();
}

bool WorkDocument::openFile(const QString& path)
{
    QString script;
    ScriptModel opened;
    QString message;
    const DocumentFile::OpenResult result = DocumentFile::openWorkFile(path, script, opened, message);
    if (result != DocumentFile::OpenResult::Opened) {
        showMessage(message);
        if (result == DocumentFile::OpenResult::Missing)
            emit fileMissing(path);
        return false;
    }
    if (!confirmDiscard())
        return false;
    const QString absolute = QFileInfo(path).absoluteFilePath();
    restore(script, std::move(opened), absolute, false);
    emit fileUsed(absolute);
    if (m_window.showStatus)
        m_window.showStatus(QString::fromUtf8(kOpenedStatus).arg(Shown(absolute)));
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
    if (m_path.isEmpty())
        return saveAs();
    return saveTo(m_path);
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
    if (!DocumentFile::saveWorkFile(path, m_window.editor->toPlainText(), m_model, message)) {
        showMessage(message);
        return false;
    }
    m_path = QFileInfo(path).absoluteFilePath();
    markSaved();
    // Everything is in the file now: a crash from here on loses nothing.
    m_recoveryTimer->stop();
    m_recovery->remove();
    emit titleChanged();
    emit fileUsed(m_path);
    if (m_window.showStatus)
        m_window.showStatus(QString::fromUtf8(kSavedStatus).arg(Shown(m_path)));
    return true;
}

bool WorkDocument::exportHspScript(const QString& path)
{
    QString message;
    if (!DocumentFile::exportScript(path, m_window.editor->toPlainText(), message)) {
        showMessage(message);
        return false;
    }
    if (m_window.showStatus)
        m_window.showStatus(QString::fromUtf8(kExportedStatus).arg(Shown(path)));
    return true;
}

void WorkDocument::noteStepRecorded()
{
    // Every step counts, a menu's too: the file brings the learner back to the page they were on.
    emit titleChanged();
    scheduleRecovery();
}

void WorkDocument::offerRecovery()
{
    std::vector<LeftRecovery> left = m_recovery->takeLeftOvers();
    for (LeftRecovery& recovery : left) {
        QString script;
        ScriptModel recovered;
        QString documentPath;
        QString reason;
        // A recovery file that cannot be read here may still hold the learner's script, or be
        // read by a newer version: it is moved where no start offers it again, and the
        // learner is told where.
        if (!DocumentFile::openRecoveryFile(recovery.path(), script, recovered, documentPath, reason)) {
            const QString left = Shown(recovery.path());
            const QString kept = recovery.keepAside(m_recovery->asideFolder());
            showMessage(kept.isEmpty() ? QString::fromUtf8(kRecoveryDamagedLeft).arg(reason, left)
                                       : QString::fromUtf8(kRecoveryDamagedKept).arg(reason, Shown(kept)));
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
        restore(script, std::move(recovered), documentPath, true);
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
    if (hasWorkToRecover())
        m_recovery->write(DocumentFile::recoveryFileBytes(m_window.editor->toPlainText(), m_model, m_path));
    else
        m_recovery->remove();
}

void WorkDocument::writeRecoveryOnTimer()
{
    writeRecoveryNow();
    // Said once: the learner can save more often, but a box every few seconds would stop the work.
    if (!m_recovery->problem().isEmpty() && !m_toldRecoveryProblem) {
        m_toldRecoveryProblem = true;
        showMessage(QString::fromUtf8(kRecoveryNotKept).arg(m_recovery->problem()));
    }
}

void WorkDocument::endSession(bool keepRecovery)
{
    m_recoveryTimer->stop();
    if (!keepRecovery)
        m_recovery->remove();
}

void WorkDocument::restore(const QString& script, ScriptModel&& model, const QString& path, bool unsaved)
{
    m_window.editor->setPlainText(script);
    m_model = std::move(model);
    m_path = path;
    markSaved();
    // Recovered work is what no file holds yet: unsaved work, marked as such.
    m_window.editor->document()->setModified(unsaved);
    if (m_window.enterDefaultFolder)
        m_window.enterDefaultFolder();
    if (m_window.showRestoredStep)
        m_window.showRestoredStep();
    // The learner goes on in the script, not in the page that was shown.
    m_window.editor->setFocus(Qt::OtherFocusReason);
    emit titleChanged();
}

void WorkDocument::markSaved()
{
    m_window.editor->document()->setModified(false);
    m_savedSteps = m_model.History();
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
