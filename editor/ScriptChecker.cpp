#include "editor/ScriptChecker.h"

#include "model/ScriptModel.h"

#include <QPlainTextEdit>
#include <QTextDocument>

#include <cstring>
#include <string>

namespace {

// The editor's text as UTF-8 with LF line ends. The document's raw text is read, not its plain
// text: the plain text is made by a slower pass that also changes characters the check does not
// care about. Lines are separated there by U+2029, which becomes LF here.
std::string ScriptText(const QTextDocument& document)
{
    std::string text = document.toRawText().toStdString();
    constexpr char kSeparator[] = "\xE2\x80\xA9";
    char* out = text.data();
    const char* in = text.data();
    const char* const end = text.data() + text.size();
    while (in < end) {
        const auto* lead = static_cast<const char*>(std::memchr(in, '\xE2', static_cast<std::size_t>(end - in)));
        const char* until = lead == nullptr ? end : lead;
        std::memmove(out, in, static_cast<std::size_t>(until - in));
        out += until - in;
        in = until;
        if (lead == nullptr)
            break;
        if (end - lead >= 3 && std::memcmp(lead, kSeparator, 3) == 0) {
            *out++ = '\n';
            in = lead + 3;
        } else {
            *out++ = *in++;
        }
    }
    text.resize(static_cast<std::size_t>(out - text.data()));
    return text;
}

} // namespace

ScriptChecker::ScriptChecker(const QPlainTextEdit& editor, const ScriptModel& model, QObject* parent)
    : QObject(parent)
    , m_editor(editor)
    , m_model(model)
{
    m_pause.setSingleShot(true);
    m_pause.setInterval(kTypingPauseMs);
    connect(&m_pause, &QTimer::timeout, this, &ScriptChecker::checkNow);
}

void ScriptChecker::checkSoon()
{
    m_pause.start();
}

void ScriptChecker::checkNow()
{
    m_pause.stop();
    // Before the template the tutorial has asked for nothing: the text need not even be read.
    const ScriptCheck::Result result = m_model.Answer().IsKnown()
                                           ? ScriptCheck::Check(ScriptText(*m_editor.document()), m_model.Answer())
                                           : ScriptCheck::Result{};
    if (result == m_result)
        return;
    m_result = result;
    emit resultChanged(m_result);
}
