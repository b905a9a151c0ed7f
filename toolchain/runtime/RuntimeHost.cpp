#include "RuntimeHost.h"

#include "E3DScene.h"
#include "FileSource.h"
#include "GraphicsCommands.h"
#include "Interpreter.h"
#include "Messages.h"
#include "RunPacer.h"
#include "ScriptFolder.h"
#include "SoundPlayer.h"
#include "TestMode.h"
#include "WindowLayer.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <system_error>
#include <thread>

namespace hsp {

RuntimeHost::RuntimeHost(e3d::Scene& scene, Platform platform, TestMode* test)
    : m_scene(scene)
    , m_windows(platform.windows)
    , m_sound(platform.sound)
    , m_pacer(platform.pacer)
    , m_test(test)
    , m_binding(scene)
    , m_graphics(std::make_unique<GraphicsCommands>(platform.windows, platform.text, platform.pictures))
{
    WindowLayer::Input input;
    input.key = [this](int id, int vk, bool down) {
        SetKey(vk, down);
        // Mouse buttons come as keys too; onkey is for the keyboard. ginfo(24) tells a handler
        // which window its interrupt came from.
        if (down && m_vm && vk != 0x01 && vk != 0x02 && vk != 0x04 && m_vm->RaiseEvent(Interpreter::Event::Key, vk, vk, 0))
            m_graphics->SetInterruptWindow(id);
    };
    input.click = [this](int id, int button, Point at) {
        if (m_vm && m_vm->RaiseEvent(Interpreter::Event::Click, button, button, (at.y() << 16) | (at.x() & 0xFFFF)))
            m_graphics->SetInterruptWindow(id);
    };
    input.close = [this](int id) {
        // With onexit the program decides; it ends itself with "end".
        const bool handled = m_vm && m_vm->RaiseEvent(Interpreter::Event::Exit, 0, id, 0);
        if (handled)
            m_graphics->SetInterruptWindow(id);
        return handled;
    };
    m_windows.SetInput(std::move(input));
}

RuntimeHost::~RuntimeHost()
{
    m_windows.SetInput({});
}

bool RuntimeHost::ShowsWindows() const
{
    return m_windows.ShowsWindows();
}

void RuntimeHost::ChooseFile(bool forSave, std::span<Value> args, Interpreter& vm)
{
    const std::vector<FileKind> kinds = FileDialogKinds::FromArguments(vm.Texts().ToPlatform(vm.StringArg(args, 0, "")),
                                                                       vm.Texts().ToPlatform(vm.StringArg(args, 2, "")));
    // Test mode and a runtime without windows have no one to choose: as if cancelled.
    if (!ShowsWindows()) {
        std::fprintf(stderr, "dialog: %s\n", std::string(Messages::kRtNoFileChooser).c_str());
        vm.SetStat(0);
        return;
    }
    const std::optional<std::string> chosen = m_windows.ChooseFile(forSave, kinds);
    if (!chosen) {
        vm.SetStat(0);
        return;
    }
    vm.SetRefstr(vm.Texts().FromPlatform(*chosen));
    vm.SetStat(1);
}

bool RuntimeHost::WindowClosed() const
{
    return m_windows.AnyWindowClosed();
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
    if (!m_test)
        return;
    for (const auto& k : m_test->KeysAt(m_test->FramesDone()))
        SetKey(k.vk, k.down);
}

std::int32_t RuntimeHost::StickBits() const
{
    // Bit by bit: arrows, space, Enter, Ctrl, Esc, the mouse buttons, Tab, then Z X C A W D S.
    static const int kOrder[] = {0x25, 0x26, 0x27, 0x28, 0x20, 0x0D, 0x11, 0x1B, 0x01,
                                 0x02, 0x09, 0x5A, 0x58, 0x43, 0x41, 0x57, 0x44, 0x53};
    std::int32_t bits = 0;
    for (int i = 0; i < static_cast<int>(std::size(kOrder)); ++i)
        if (m_keys[static_cast<std::size_t>(kOrder[i])])
            bits |= 1 << i;
    return bits;
}

std::int32_t RuntimeHost::SysVarValue(SysVar id)
{
    const int current = m_graphics->Screens().CurrentId();
    if (id == SysVar::Mousex)
        return m_windows.MousePosition(current).x();
    if (id == SysVar::Mousey)
        return m_windows.MousePosition(current).y();
    if (id == SysVar::Mousew)
        return m_windows.TakeWheel(current);
    return 0;
}

template <void (GraphicsCommands::*F)(std::span<Value>, Interpreter&)>
void RuntimeHost::Drawn(hsp::BuiltinCommand, std::span<Value> args, Interpreter& vm)
{
    (m_graphics.get()->*F)(args, vm);
}

template <void (WindowLayer::*F)(const WindowLayer::ObjectTarget&, std::span<Value>, Interpreter&)>
void RuntimeHost::OnObjects(hsp::BuiltinCommand, std::span<Value> args, Interpreter& vm)
{
    (m_windows.*F)(m_graphics->CurrentObjectTarget(), args, vm);
}

const RuntimeHost::FunctionHandler RuntimeHost::kFunctionHandlers[] = {
#define Own(f) &RuntimeHost::NotHostedFunction
#define Host(f) &RuntimeHost::f
#define HSP_HOST_ROW(name, id, minArgs, maxArgs, kinds, handler) handler,
    HSP_FUNCTION_LIST(HSP_HOST_ROW)
#undef HSP_HOST_ROW
#undef Host
#undef Own
};

void RuntimeHost::Function(hsp::Function id, std::span<Value> args, Value& result, Interpreter& vm)
{
    static_assert(std::size(kFunctionHandlers) == static_cast<std::size_t>(hsp::Function::Count_));
    m_vm = &vm;
    (this->*kFunctionHandlers[static_cast<std::size_t>(id)])(id, args, result, vm);
}

void RuntimeHost::Ginfo(hsp::Function, std::span<Value> args, Value& result, Interpreter& vm)
{
    result.SetInt(m_graphics->Info(vm.IntArg(args, 0, 0)));
}

void RuntimeHost::NotHostedFunction(hsp::Function id, std::span<Value>, Value&, Interpreter& vm)
{
    vm.Fail(Messages::Fill(Messages::kRtNotOnTheHost, {Builtins::FunctionAt(id).name}));
}

void RuntimeHost::Sleep(Clock::time_point until, Interpreter& vm)
{
    if (!ShowsWindows())
        return;
    m_graphics->Refresh();
    if (m_pacer) {
        if (!vm.HasPendingJump())
            m_pacer->WaitUntil(until, vm);
        m_lastPoll = Clock::now();
        return;
    }
    do {
        m_windows.ProcessEvents(5);
        if (WindowClosed()) {
            vm.RequestEnd(0);
            return;
        }
        // A button or an interrupt cuts the wait short; its jump is taken next.
        if (vm.HasPendingJump())
            break;
        const auto left = until - Clock::now();
        if (left <= Clock::duration::zero())
            break;
        std::this_thread::sleep_for(std::min<Clock::duration>(left, std::chrono::milliseconds(2)));
    } while (Clock::now() < until);
    m_lastPoll = Clock::now();
}

bool RuntimeHost::Poll(Interpreter& vm)
{
    m_vm = &vm;
    const auto now = Clock::now();
    if (!ShowsWindows()) {
        if (m_test && now - m_lastFrame > std::chrono::seconds(m_test->FrameTimeout()))
            vm.Fail(Messages::Fill(Messages::kRtTestFrameTimeout, {std::to_string(m_test->FrameTimeout())}));
        return true;
    }
    if (m_pacer)
        m_pacer->Polled(vm);
    if (now - m_lastPoll >= std::chrono::milliseconds(20)) {
        m_windows.ProcessEvents(0);
        m_lastPoll = now;
    }
    return !WindowClosed();
}

void RuntimeHost::Stopped(Interpreter& vm)
{
    m_vm = &vm;
    if (!ShowsWindows())
        return;
    m_graphics->Refresh();
    m_windows.Update(0);
    if (m_pacer) {
        if (!WindowClosed() && !vm.HasPendingJump())
            m_pacer->WaitForInput(vm);
        return;
    }
    while (!WindowClosed() && !vm.HasPendingJump())
        m_windows.WaitForEvents();
}

void RuntimeHost::ReadConsoleLine(std::span<Value> args, Interpreter& vm)
{
    // input v, size: at most size - 1 bytes of one line, without its line break.
    const std::int32_t size = vm.IntArg(args, 1, 0);
    std::fflush(stdout);
    std::string line;
    int c = 0;
    while ((c = std::fgetc(stdin)) != EOF && c != '\n')
        line += static_cast<char>(c);
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    std::string text = vm.Texts().FromPlatform(line);
    if (size > 0 && text.size() >= static_cast<std::size_t>(size))
        text.resize(static_cast<std::size_t>(size - 1));
    // The variable becomes a text, whatever it held: the line is what was typed.
    Variable& target = vm.Referenced(args[0]);
    if (target.Type() != ValueType::String && target.Size() == 1)
        target.Reset(ValueType::String);
    Value v;
    v.SetString(text);
    vm.Assign(args[0], v);
    vm.SetStrsize(static_cast<std::int32_t>(line.size()) + (c == EOF ? 0 : 1));
}

// One handler per row, from the row itself: a Host, Draw or Objects row whose function is
// missing does not build.
const RuntimeHost::CommandHandler RuntimeHost::kCommandHandlers[] = {
#define Own(f) &RuntimeHost::NotHosted
#define Host(f) &RuntimeHost::f
#define Draw(f) &RuntimeHost::Drawn<&GraphicsCommands::f>
#define Objects(f) &RuntimeHost::OnObjects<&WindowLayer::f>
#define HSP_HOST_ROW(name, id, minArgs, maxArgs, kinds, handler) handler,
    HSP_COMMAND_LIST(HSP_HOST_ROW)
#undef HSP_HOST_ROW
#undef Objects
#undef Draw
#undef Host
#undef Own
};

void RuntimeHost::Command(hsp::BuiltinCommand id, std::span<Value> args, Interpreter& vm)
{
    static_assert(std::size(kCommandHandlers) == static_cast<std::size_t>(hsp::BuiltinCommand::Count_));
    m_vm = &vm;
    (this->*kCommandHandlers[static_cast<std::size_t>(id)])(id, args, vm);
}

void RuntimeHost::NotHosted(hsp::BuiltinCommand id, std::span<Value>, Interpreter& vm)
{
    vm.Fail(Messages::Fill(Messages::kRtNotOnTheHost, {Builtins::CommandAt(id).name}));
}

void RuntimeHost::Mes(hsp::BuiltinCommand, std::span<Value> args, Interpreter& vm)
{
    m_graphics->SetPrintsMes(m_console || (m_test && m_test->PrintsMes()));
    m_graphics->Mes(args, vm);
}

void RuntimeHost::OpenScreen(hsp::BuiltinCommand, std::span<Value> args, Interpreter& vm)
{
    m_graphics->MakeWindow(args, vm);
    if (m_graphics->Screens().CurrentId() == 0)
        m_scene.SetViewSize(ShowsWindows() || m_framesOnScreen ? m_graphics->Screens().Current().image.size() : Size());
}

void RuntimeHost::Redraw(hsp::BuiltinCommand, std::span<Value> args, Interpreter& vm)
{
    m_graphics->Redraw(args, vm);
    // Mode 1 shows what was drawn, which ends a frame of test mode; adding 2 only sets the mode.
    const int mode = vm.IntArg(args, 0, 1);
    if ((mode & 1) != 0 && (mode & 2) == 0)
        ReachFrameMark(TestMode::FrameMark::Redraw, vm);
}

void RuntimeHost::Input(hsp::BuiltinCommand, std::span<Value> args, Interpreter& vm)
{
    if (m_console)
        ReadConsoleLine(args, vm);
    else
        m_windows.MakeInput(m_graphics->CurrentObjectTarget(), args, vm);
}

void RuntimeHost::Wait(hsp::BuiltinCommand, std::span<Value> args, Interpreter& vm)
{
    ReachFrameMark(TestMode::FrameMark::Wait, vm);
    Sleep(Clock::now() + std::chrono::milliseconds(10 * std::clamp(vm.IntArg(args, 0, 100), 0, 1000000)), vm);
}

void RuntimeHost::Await(hsp::BuiltinCommand, std::span<Value> args, Interpreter& vm)
{
    ReachFrameMark(TestMode::FrameMark::Await, vm);
    const auto target = m_lastAwait + std::chrono::milliseconds(std::clamp(vm.IntArg(args, 0, 0), 0, 1000000));
    Sleep(target, vm);
    const auto now = Clock::now();
    // After a long stall the next await counts from now rather than hurrying.
    m_lastAwait = now - target > std::chrono::milliseconds(100) ? now : target;
}

void RuntimeHost::Mmload(hsp::BuiltinCommand, std::span<Value> args, Interpreter& vm)
{
    const std::string name = vm.NameArg(args, 0, "");
    const std::string path = ScriptFolder::Resolve(name).string();
    // On the disk, or packed into the built game.
    if (!FileSource::Exists(path))
        vm.Fail(Messages::Fill(Messages::kRtFileMissing, {name}));
    // The platform holds a loaded sound where the meter cannot see it: what it takes, at
    // least the file's size, counts before it is loaded.
    vm.NeedMemory(static_cast<std::size_t>(std::max<std::int64_t>(0, FileSource::Size(path))));
    if (m_sound && !m_sound->Load(vm.IntArg(args, 1, 0), path, vm.IntArg(args, 2, 0)))
        std::fprintf(stderr, "%s\n", vm.WarningText(m_sound->LastError()).c_str());
}

void RuntimeHost::Mmplay(hsp::BuiltinCommand, std::span<Value> args, Interpreter& vm)
{
    if (m_sound)
        m_sound->Play(vm.IntArg(args, 0, 0));
}

void RuntimeHost::Mmstop(hsp::BuiltinCommand, std::span<Value>, Interpreter&)
{
    if (m_sound)
        m_sound->Stop();
}

void RuntimeHost::Mci(hsp::BuiltinCommand, std::span<Value> args, Interpreter& vm)
{
    vm.SetStat(m_mci.Send(vm.StringArg(args, 0, ""), vm, m_sound));
}

void RuntimeHost::Dialog(hsp::BuiltinCommand, std::span<Value> args, Interpreter& vm)
{
    constexpr int kOpenFileDialog = 16;
    constexpr int kSaveFileDialog = 17;
    const int type = vm.IntArg(args, 1, 0);
    if (type == kOpenFileDialog || type == kSaveFileDialog)
        return ChooseFile(type == kSaveFileDialog, args, vm);
    const std::string text = vm.Texts().ToShown(vm.StringArg(args, 0, ""));
    // Message boxes and the file choosers; the colour and font choosers are not built.
    if (type < 0 || type > 3)
        vm.Fail(Messages::Fill(Messages::kRtNotYet, {"dialog", "種類 " + std::to_string(type)}));
    if (!ShowsWindows()) {
        std::fprintf(stderr, "dialog: %s\n", text.c_str());
        vm.SetStat(type == 2 || type == 3 ? 6 : 1);
        return;
    }
    vm.SetStat(m_windows.Dialog(type, vm.Texts().ToShown(vm.StringArg(args, 2, "")), text));
}

void RuntimeHost::Getkey(hsp::BuiltinCommand, std::span<Value> args, Interpreter& vm)
{
    const int vk = vm.IntArg(args, 1, 0);
    vm.AssignInt(args[0], vk >= 0 && vk < 256 && m_keys[static_cast<std::size_t>(vk)] ? 1 : 0);
}

void RuntimeHost::Stick(hsp::BuiltinCommand, std::span<Value> args, Interpreter& vm)
{
    const std::int32_t now = StickBits();
    const std::int32_t held = vm.IntArg(args, 1, 0);
    // Keys in the mask count while held; the others only when they go down.
    vm.AssignInt(args[0], (now & ~m_stickPrevious) | (now & held));
    m_stickPrevious = now;
}

void RuntimeHost::Present(Interpreter& vm)
{
    const PixelImage& image = m_scene.Present();
    if (ShowsWindows() || m_framesOnScreen)
        m_graphics->ShowFrame(image);
    if (!ShowsWindows())
        ReachFrameMark(TestMode::FrameMark::Present, vm);
}

void RuntimeHost::ReachFrameMark(TestMode::FrameMark mark, Interpreter& vm)
{
    if (!m_test || !m_test->EndsFrame(mark))
        return;
    m_test->EndFrame(m_scene.Models());
    m_lastFrame = Clock::now();
    if (m_test->FramesDone() >= m_test->FrameLimit())
        vm.RequestEnd(0);
    else
        StartTestFrame();
}

template <E3DBinding::Handler F>
void RuntimeHost::InScene(E3DCommand id, std::span<Value> args, Interpreter& vm)
{
    m_binding.Run(F, id, args, vm);
}

const RuntimeHost::E3DHandler RuntimeHost::kE3DHandlers[] = {
#define Scene(f) &RuntimeHost::InScene<&E3DBinding::f>
#define Host(f) &RuntimeHost::f
#define HSP_HOST_ROW(name, number, minArgs, maxArgs, kinds, handler) handler,
    HSP_E3D_COMMAND_LIST(HSP_HOST_ROW)
#undef HSP_HOST_ROW
#undef Host
#undef Scene
};

void RuntimeHost::E3D(std::int32_t id, std::span<Value> args, Interpreter& vm)
{
    static_assert(std::size(kE3DHandlers) + 1 == static_cast<std::size_t>(E3DCommand::Count_));
    m_vm = &vm;
    // Compiled objects are checked before they run; a host called by hand may still be wrong.
    if (id < 1 || id >= static_cast<std::int32_t>(E3DCommand::Count_))
        vm.Fail(Messages::Fill(Messages::kRtE3dUnavailable, {"E3D"}));
    (this->*kE3DHandlers[static_cast<std::size_t>(id) - 1])(static_cast<E3DCommand>(id), args, vm);
}

void RuntimeHost::PresentFrame(E3DCommand, std::span<Value>, Interpreter& vm)
{
    vm.SetStat(0);
    Present(vm);
}

void RuntimeHost::WaitByFps(E3DCommand, std::span<Value> args, Interpreter& vm)
{
    const int fps = std::clamp(vm.IntArg(args, 0, 60), 1, 1000);
    if (!ShowsWindows()) {
        vm.AssignInt(args[1], fps);
        return;
    }
    const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
    const auto target = m_lastFrame + period;
    Sleep(target, vm);
    const auto now = Clock::now();
    const double seconds = std::chrono::duration<double>(now - (m_pacer ? m_lastFpsCall : m_lastFrame)).count();
    m_lastFpsCall = now;
    const double measured = seconds > 0 ? 1.0 / seconds : fps;
    m_fps = m_fps == 0 ? measured : m_fps * 0.9 + measured * 0.1;
    // A slow frame starts the schedule anew instead of racing to catch up.
    m_lastFrame = now - target > period ? now : target;
    vm.AssignInt(args[1], static_cast<std::int32_t>(std::lround(m_fps)));
}

} // namespace hsp
