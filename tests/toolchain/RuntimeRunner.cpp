#include "RuntimeRunner.h"

#include "Compiler.h"
#include "GraphicsCommands.h"
#include "QtPixels.h"
#include "ScriptRunner.h"

#include <QEvent>
#include <QTimer>

#include <filesystem>

namespace hsptest {

namespace {

// Counts the hide events of the object it watches.
class HideCounter : public QObject {
public:
    explicit HideCounter(int& hides)
        : m_hides(hides)
    {
    }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Hide)
            ++m_hides;
        return false;
    }

private:
    int& m_hides;
};

} // namespace

void CapturingHost::Command(hsp::BuiltinCommand id, std::span<hsp::Value> args, hsp::Interpreter& vm)
{
    if (id == hsp::BuiltinCommand::Mes)
        output += vm.StringArg(args, 0, "") + "\n";
    RuntimeHost::Command(id, args, vm);
}

RuntimeRun::RuntimeRun(const std::string& source)
{
    hsp::Compiler compiler(SourceCommonFolder());
    compiled = compiler.CompileText(source, "test.hsp", std::filesystem::current_path(), m_program);
    messages = compiler.MessageText();
}

RuntimeRun::~RuntimeRun()
{
    // The program goes first, then its host (objects), then the window they sat on.
    m_vm.reset();
    m_host.reset();
    m_windows.reset();
    m_window.reset();
    m_hideCounter.reset();
}

void RuntimeRun::InTestMode(int frames, const std::string& keys)
{
    if (!compiled)
        return;
    std::vector<hsp::TestMode::KeyEvent> events;
    std::string keyError;
    if (!hsp::TestMode::ParseKeys(keys, events, keyError)) {
        failed = true;
        error = keyError;
        return;
    }
    m_test = std::make_unique<hsp::TestMode>(frames, std::move(events), "");
    m_scene = std::make_unique<e3d::Scene>();
    m_scene->SetViewSize(hsp::Size());
    m_windows = std::make_unique<hsp::QtWindowLayer>(nullptr);
    m_host = std::make_unique<CapturingHost>(*m_scene, hsp::RuntimeHost::Platform{*m_windows, nullptr, &m_pictures}, m_test.get());
    m_host->StartTestFrame();
    Run();
}

void RuntimeRun::InWindow(std::vector<WindowAction> actions, int timeoutMs)
{
    if (!compiled)
        return;
    m_window = std::make_unique<hsp::RuntimeWindow>();
    m_window->show();
    m_hideCounter = std::make_unique<HideCounter>(m_hides);
    m_window->installEventFilter(m_hideCounter.get());
    m_scene = std::make_unique<e3d::Scene>();
    m_scene->SetViewSize(hsp::Size(m_window->Canvas().width(), m_window->Canvas().height()));
    m_windows = std::make_unique<hsp::QtWindowLayer>(m_window.get());
    m_text = std::make_unique<hsp::QtTextPainter>();
    m_host = std::make_unique<CapturingHost>(*m_scene, hsp::RuntimeHost::Platform{*m_windows, m_text.get(), &m_pictures}, nullptr);
    for (auto& a : actions) {
        auto act = a.act;
        QTimer::singleShot(a.afterMs, m_window.get(), [this, act]() { act(*m_window, *m_host); });
    }
    // Closing every window ends a program that never ends by itself.
    QTimer::singleShot(timeoutMs, m_window.get(), [this]() {
        m_window->SetCloseFilter(nullptr);
        m_window->close();
    });
    Run();
}

void RuntimeRun::Run()
{
    m_vm = std::make_unique<hsp::Interpreter>(m_program, *m_host);
    m_vm->SetRepeatableRandom(true);
    status = m_vm->Run();
    failed = m_vm->Failed();
    error = m_vm->ErrorText();
}

QImage RuntimeRun::ScreenImage(int id)
{
    const hsp::Screen* s = m_host ? m_host->Graphics().Screens().Find(id) : nullptr;
    return s ? hsp::QtPixels::ConstView(s->image).copy() : QImage();
}

} // namespace hsptest
