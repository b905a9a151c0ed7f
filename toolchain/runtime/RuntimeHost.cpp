#include "RuntimeHost.h"

#include "E3DScene.h"
#include "Messages.h"
#include "RuntimeWindow.h"
#include "SoundBank.h"
#include "TestMode.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPainter>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <thread>

namespace hsp {

namespace {

QColor ClsColor(int mode)
{
    switch (mode) {
    case 1: return QColor(192, 192, 192);
    case 2: return QColor(128, 128, 128);
    case 3: return QColor(64, 64, 64);
    case 4: return QColor(0, 0, 0);
    default: return QColor(255, 255, 255);
    }
}

} // namespace

RuntimeHost::RuntimeHost(e3d::Scene& scene, RuntimeWindow* window, e3d::SoundBank* sound, TestMode* test)
    : m_scene(scene)
    , m_pWindow(window)
    , m_pSound(sound)
    , m_pTest(test)
    , m_binding(scene)
{
    m_font.setPixelSize(14);
    // Scripts name the Japanese fonts of Windows; show them with the Japanese fonts installed here.
    QFont::insertSubstitutions(QStringLiteral("ＭＳ ゴシック"), {"Noto Sans CJK JP", "IPAGothic"});
    QFont::insertSubstitutions(QStringLiteral("ＭＳ Ｐゴシック"), {"Noto Sans CJK JP", "IPAPGothic", "IPAGothic"});
    QFont::insertSubstitutions(QStringLiteral("ＭＳ 明朝"), {"Noto Serif CJK JP", "IPAMincho", "Noto Sans CJK JP"});
    QFont::insertSubstitutions(QStringLiteral("ＭＳ Ｐ明朝"), {"Noto Serif CJK JP", "IPAPMincho", "Noto Sans CJK JP"});
    if (m_pWindow)
        m_pWindow->SetKeyHandler([this](int vk, bool down) { SetKey(vk, down); });
}

void RuntimeHost::SetKey(int vk, bool down)
{
    if (vk < 0 || vk > 255)
        return;
    m_keys[static_cast<std::size_t>(vk)] = down;
    m_scene.SetKeyDown(vk, down);
}

void RuntimeHost::StartTestFrame()
{
    if (!m_pTest)
        return;
    for (const auto& k : m_pTest->KeysAt(m_pTest->FramesDone()))
        SetKey(k.vk, k.down);
}

std::int32_t RuntimeHost::StickBits() const
{
    static const int kOrder[] = {0x25, 0x26, 0x27, 0x28, 0x20, 0x0D, 0x11, 0x1B, 0x01, 0x02, 0x09};
    std::int32_t bits = 0;
    for (int i = 0; i < 11; ++i)
        if (m_keys[static_cast<std::size_t>(kOrder[i])])
            bits |= 1 << i;
    return bits;
}

std::int32_t RuntimeHost::SysVarValue(SysVar id)
{
    if (!m_pWindow)
        return 0;
    if (id == SysVar::Mousex)
        return m_pWindow->MousePosition().x();
    if (id == SysVar::Mousey)
        return m_pWindow->MousePosition().y();
    return 0;
}

void RuntimeHost::Sleep(Clock::time_point until, Interpreter& vm)
{
    if (!m_pWindow)
        return;
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (m_pWindow->IsClosed()) {
            vm.RequestEnd(0);
            return;
        }
        const auto left = until - Clock::now();
        if (left <= Clock::duration::zero())
            break;
        std::this_thread::sleep_for(std::min<Clock::duration>(left, std::chrono::milliseconds(2)));
    } while (Clock::now() < until);
    m_lastPoll = Clock::now();
}

bool RuntimeHost::Poll(Interpreter& vm)
{
    const auto now = Clock::now();
    if (!m_pWindow) {
        if (m_pTest && now - m_lastFrame > std::chrono::seconds(m_pTest->FrameTimeout()))
            vm.Fail(Messages::Fill(Messages::kRtTestFrameTimeout, {std::to_string(m_pTest->FrameTimeout())}));
        return true;
    }
    if (now - m_lastPoll >= std::chrono::milliseconds(20)) {
        QCoreApplication::processEvents();
        m_lastPoll = now;
    }
    return !m_pWindow->IsClosed();
}

void RuntimeHost::Stopped(Interpreter&)
{
    if (!m_pWindow)
        return;
    m_pWindow->update();
    while (!m_pWindow->IsClosed() && m_pWindow->isVisible())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void RuntimeHost::Draw2D(hsp::Command id, std::span<Value> args, Interpreter& vm)
{
    if (!m_pWindow)
        return;
    QImage& canvas = m_pWindow->Canvas();
    QPainter p(&canvas);
    p.setPen(m_color);
    p.setBrush(m_color);
    p.setFont(m_font);
    switch (id) {
    case hsp::Command::Mes: {
        const QString text = QString::fromStdString(vm.StringArg(args, 0, ""));
        const QStringList lines = text.split('\n');
        const QFontMetrics metrics(m_font);
        const int height = metrics.height();
        // Option 1 leaves the position behind the text instead of below it; the line after
        // such a run of texts starts where the run started.
        const bool sameLine = (vm.IntArg(args, 1, 0) & 1) != 0;
        if (!m_bContinuingLine)
            m_nLineStartX = m_pos.x();
        for (int i = 0; i < lines.size(); ++i) {
            p.drawText(QRect(m_pos.x(), m_pos.y(), canvas.width(), height), Qt::AlignLeft | Qt::AlignTop, lines[i]);
            if (sameLine && i + 1 == lines.size()) {
                m_pos.setX(m_pos.x() + metrics.horizontalAdvance(lines[i]));
            } else {
                m_pos = QPoint(m_nLineStartX, m_pos.y() + height);
            }
        }
        m_bContinuingLine = sameLine;
        break;
    }
    case hsp::Command::Cls:
        canvas.fill(ClsColor(vm.IntArg(args, 0, 0)));
        m_pos = QPoint();
        m_color = Qt::black;
        break;
    case hsp::Command::Boxf: {
        const int x1 = vm.IntArg(args, 0, 0), y1 = vm.IntArg(args, 1, 0);
        const int x2 = vm.IntArg(args, 2, canvas.width()), y2 = vm.IntArg(args, 3, canvas.height());
        p.fillRect(QRect(QPoint(x1, y1), QPoint(x2, y2)).normalized(), m_color);
        break;
    }
    case hsp::Command::Line: {
        const QPoint to(vm.IntArg(args, 0, 0), vm.IntArg(args, 1, 0));
        const QPoint from(vm.IntArg(args, 2, m_pos.x()), vm.IntArg(args, 3, m_pos.y()));
        p.drawLine(from, to);
        m_pos = to;
        break;
    }
    case hsp::Command::Circle: {
        const QRect r(QPoint(vm.IntArg(args, 0, 0), vm.IntArg(args, 1, 0)),
                      QPoint(vm.IntArg(args, 2, 0), vm.IntArg(args, 3, 0)));
        if (vm.IntArg(args, 4, 1) == 0)
            p.setBrush(Qt::NoBrush);
        p.drawEllipse(r.normalized());
        break;
    }
    case hsp::Command::Picload: {
        const std::string path = Interpreter::FilePath(vm.StringArg(args, 0, ""));
        QImage image;
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec) || !image.load(QString::fromStdString(path)))
            vm.Fail(Messages::Fill(Messages::kRtFileMissing, {path}));
        p.drawImage(m_pos, image);
        break;
    }
    default:
        break;
    }
    p.end();
    m_pWindow->update();
}

void RuntimeHost::Command(hsp::Command id, std::span<Value> args, Interpreter& vm)
{
    switch (id) {
    case hsp::Command::Mes:
        if (!m_pWindow) {
            if (m_pTest && m_pTest->PrintsMes()) {
                // Option 1 leaves the position on the same line.
                const bool sameLine = (vm.IntArg(args, 1, 0) & 1) != 0;
                std::printf(sameLine ? "%s" : "%s\n", vm.StringArg(args, 0, "").c_str());
            }
            return;
        }
        Draw2D(id, args, vm);
        return;
    case hsp::Command::Pos:
        m_pos = QPoint(vm.IntArg(args, 0, m_pos.x()), vm.IntArg(args, 1, m_pos.y()));
        m_bContinuingLine = false;
        return;
    case hsp::Command::Color:
        m_color = QColor(std::clamp(vm.IntArg(args, 0, 0), 0, 255), std::clamp(vm.IntArg(args, 1, 0), 0, 255),
                         std::clamp(vm.IntArg(args, 2, 0), 0, 255));
        return;
    case hsp::Command::Cls:
    case hsp::Command::Boxf:
    case hsp::Command::Line:
    case hsp::Command::Circle:
    case hsp::Command::Picload:
        Draw2D(id, args, vm);
        return;
    case hsp::Command::Font: {
        m_font = QFont(QString::fromStdString(vm.StringArg(args, 0, "")));
        m_font.setPixelSize(std::clamp(vm.IntArg(args, 1, 14), 1, 500));
        const int style = vm.IntArg(args, 2, 0);
        m_font.setBold(style & 1);
        m_font.setItalic(style & 2);
        m_font.setUnderline(style & 4);
        return;
    }
    case hsp::Command::Screen: {
        // screen id, width, height, mode, window x, window y, shown width, shown height
        const QSize size(std::clamp(vm.IntArg(args, 1, 640), 1, 4096), std::clamp(vm.IntArg(args, 2, 480), 1, 4096));
        const QSize view(std::clamp(vm.IntArg(args, 6, size.width()), 1, size.width()),
                         std::clamp(vm.IntArg(args, 7, size.height()), 1, size.height()));
        if (m_pWindow) {
            m_pWindow->SetClientSize(size, view);
            m_scene.SetViewSize(size);
            const int x = vm.IntArg(args, 4, -1), y = vm.IntArg(args, 5, -1);
            if (x >= 0 && y >= 0)
                m_pWindow->move(x, y);
            m_pWindow->show();
        }
        m_pos = QPoint();
        return;
    }
    case hsp::Command::Title:
        if (m_pWindow)
            m_pWindow->setWindowTitle(QString::fromStdString(vm.StringArg(args, 0, "")));
        return;
    case hsp::Command::Redraw: {
        // Mode 1 shows what was drawn; adding 2 changes the mode without showing it.
        const int mode = vm.IntArg(args, 0, 1);
        if ((mode & 1) != 0 && (mode & 2) == 0) {
            if (m_pWindow)
                m_pWindow->update();
            ReachFrameMark(TestMode::FrameMark::Redraw, vm);
        }
        return;
    }
    case hsp::Command::Wait:
        ReachFrameMark(TestMode::FrameMark::Wait, vm);
        Sleep(Clock::now() + std::chrono::milliseconds(10 * std::clamp(vm.IntArg(args, 0, 100), 0, 1000000)), vm);
        return;
    case hsp::Command::Await: {
        ReachFrameMark(TestMode::FrameMark::Await, vm);
        const auto target = m_lastAwait + std::chrono::milliseconds(std::clamp(vm.IntArg(args, 0, 0), 0, 1000000));
        Sleep(target, vm);
        const auto now = Clock::now();
        // After a long stall the next await counts from now rather than hurrying.
        m_lastAwait = now - target > std::chrono::milliseconds(100) ? now : target;
        return;
    }
    case hsp::Command::Mmload: {
        const std::string path = Interpreter::FilePath(vm.StringArg(args, 0, ""));
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec))
            vm.Fail(Messages::Fill(Messages::kRtFileMissing, {path}));
        if (m_pSound && !m_pSound->Load(vm.IntArg(args, 1, 0), path, vm.IntArg(args, 2, 0)))
            std::fprintf(stderr, "%s\n", vm.WarningText(m_pSound->LastError()).c_str());
        return;
    }
    case hsp::Command::Mmplay:
        if (m_pSound)
            m_pSound->Play(vm.IntArg(args, 0, 0));
        return;
    case hsp::Command::Mmstop:
        if (m_pSound)
            m_pSound->Stop();
        return;
    case hsp::Command::Dialog: {
        const std::string text = vm.StringArg(args, 0, "");
        const int type = vm.IntArg(args, 1, 0);
        if (!m_pWindow) {
            std::fprintf(stderr, "dialog: %s\n", text.c_str());
            vm.SetStat(type == 2 || type == 3 ? 6 : 1);
            return;
        }
        const QString title = QString::fromStdString(vm.StringArg(args, 2, ""));
        const QString message = QString::fromStdString(text);
        if (type == 2 || type == 3) {
            const auto answer = type == 2 ? QMessageBox::question(m_pWindow, title, message)
                                          : QMessageBox::warning(m_pWindow, title, message, QMessageBox::Yes | QMessageBox::No);
            vm.SetStat(answer == QMessageBox::Yes ? 6 : 7);
        } else {
            if (type == 1)
                QMessageBox::warning(m_pWindow, title, message);
            else
                QMessageBox::information(m_pWindow, title, message);
            vm.SetStat(1);
        }
        return;
    }
    case hsp::Command::Getkey: {
        const int vk = vm.IntArg(args, 1, 0);
        vm.AssignInt(args[0], vk >= 0 && vk < 256 && m_keys[static_cast<std::size_t>(vk)] ? 1 : 0);
        return;
    }
    case hsp::Command::Stick: {
        const std::int32_t now = StickBits();
        const std::int32_t held = vm.IntArg(args, 1, 0);
        vm.AssignInt(args[0], (now & ~m_nStickPrevious) | (now & held));
        m_nStickPrevious = now;
        return;
    }
    default:
        return;
    }
}

void RuntimeHost::Present(Interpreter& vm)
{
    const QImage& image = m_scene.Present();
    if (m_pWindow) {
        if (!image.isNull()) {
            QPainter p(&m_pWindow->Canvas());
            p.drawImage(0, 0, image);
        }
        m_pWindow->update();
        return;
    }
    ReachFrameMark(TestMode::FrameMark::Present, vm);
}

void RuntimeHost::ReachFrameMark(TestMode::FrameMark mark, Interpreter& vm)
{
    if (!m_pTest || !m_pTest->EndsFrame(mark))
        return;
    m_pTest->EndFrame(m_scene.Models());
    m_lastFrame = Clock::now();
    if (m_pTest->FramesDone() >= m_pTest->FrameLimit())
        vm.RequestEnd(0);
    else
        StartTestFrame();
}

void RuntimeHost::WaitByFps(std::span<Value> args, Interpreter& vm)
{
    const int fps = std::clamp(vm.IntArg(args, 0, 60), 1, 1000);
    if (!m_pWindow) {
        vm.AssignInt(args[1], fps);
        return;
    }
    const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
    const auto target = m_lastFrame + period;
    Sleep(target, vm);
    const auto now = Clock::now();
    const double seconds = std::chrono::duration<double>(now - m_lastFrame).count();
    const double measured = seconds > 0 ? 1.0 / seconds : fps;
    m_fps = m_fps == 0 ? measured : m_fps * 0.9 + measured * 0.1;
    // A slow frame starts the schedule anew instead of racing to catch up.
    m_lastFrame = now - target > period ? now : target;
    vm.AssignInt(args[1], static_cast<std::int32_t>(std::lround(m_fps)));
}

void RuntimeHost::E3D(std::int32_t id, std::span<Value> args, Interpreter& vm)
{
    switch (static_cast<E3DCommand>(id)) {
    case E3DCommand::Present:
        vm.SetStat(0);
        Present(vm);
        return;
    case E3DCommand::WaitbyFPS:
        WaitByFps(args, vm);
        return;
    default:
        m_binding.Call(id, args, vm);
        return;
    }
}

} // namespace hsp
