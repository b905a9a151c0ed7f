#include "E3DBinding.h"

#include "E3DScene.h"
#include "FileSource.h"
#include "Messages.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace hsp {

E3DBinding::E3DBinding(e3d::Scene& scene)
    : m_scene(scene)
{
}

std::string E3DBinding::ExistingFile(std::span<Value> args, std::size_t i, Interpreter& vm) const
{
    const std::string path = Interpreter::FilePath(vm.NameArg(args, i, ""));
    // On the disk, or packed into the built game.
    if (path.empty() || !FileSource::Exists(path))
        vm.Fail(Messages::Fill(Messages::kRtFileMissing, {path}));
    return path;
}

void E3DBinding::Failed(E3DCommand id, Interpreter& vm, bool fatal)
{
    const char* name = Builtins::FindE3D(static_cast<std::int32_t>(id))->name.data();
    if (fatal)
        vm.Fail(Messages::Fill(Messages::kRtE3dFailed, {name, m_scene.LastError()}));
    vm.SetStat(1);
    // A model number that names no model is a slip the learner can see in the picture; say it
    // once per line instead of stopping the game.
    if (m_warnedLines.insert(vm.CurrentLine()).second)
        std::fprintf(stderr, "%s\n", vm.WarningText(Messages::Fill(Messages::kRtE3dFailed, {name, m_scene.LastError()})).c_str());
}

bool E3DBinding::Init(E3DCommand id, std::span<Value> args, Interpreter& vm)
{
    int scid = 0;
    if (!m_scene.Init(scid))
        Failed(id, vm, true);
    vm.AssignInt(args[5], scid);
    return true;
}

bool E3DBinding::Bye(E3DCommand, std::span<Value>, Interpreter&)
{
    return m_scene.Bye();
}

bool E3DBinding::SigLoad(E3DCommand id, std::span<Value> args, Interpreter& vm)
{
    const std::string path = ExistingFile(args, 0, vm);
    int hsid = 0;
    if (!m_scene.SigLoad(path, hsid))
        Failed(id, vm, true);
    // A model's many small parts pass the allocator one by one: what they took together
    // counts at once, not at the interpreter's next look.
    vm.NeedMemory(0);
    vm.AssignInt(args[1], hsid);
    return true;
}

bool E3DBinding::SetPos(E3DCommand, std::span<Value> args, Interpreter& vm)
{
    return m_scene.SetPos(vm.IntArg(args, 0, 0), vm.DoubleArg(args, 1, 0.0), vm.DoubleArg(args, 2, 0.0),
                          vm.DoubleArg(args, 3, 0.0));
}

bool E3DBinding::GetPos(E3DCommand, std::span<Value> args, Interpreter& vm)
{
    double x = 0, y = 0, z = 0;
    if (!m_scene.GetPos(vm.IntArg(args, 0, 0), x, y, z))
        return false;
    vm.AssignDouble(args[1], x);
    vm.AssignDouble(args[2], y);
    vm.AssignDouble(args[3], z);
    return true;
}

bool E3DBinding::RotateY(E3DCommand, std::span<Value> args, Interpreter& vm)
{
    return m_scene.RotateY(vm.IntArg(args, 0, 0), vm.DoubleArg(args, 1, 0.0));
}

bool E3DBinding::PosForward(E3DCommand, std::span<Value> args, Interpreter& vm)
{
    return m_scene.PosForward(vm.IntArg(args, 0, 0), vm.DoubleArg(args, 1, 0.0));
}

bool E3DBinding::AddMotion(E3DCommand id, std::span<Value> args, Interpreter& vm)
{
    const std::string path = ExistingFile(args, 1, vm);
    int motid = 0, framemax = 0;
    if (!m_scene.AddMotion(vm.IntArg(args, 0, 0), path, motid, framemax, vm.DoubleArg(args, 4, 1.0)))
        Failed(id, vm, true);
    vm.NeedMemory(0);
    vm.AssignInt(args[2], motid);
    vm.AssignInt(args[3], framemax);
    return true;
}

bool E3DBinding::SetMotionKind(E3DCommand, std::span<Value> args, Interpreter& vm)
{
    return m_scene.SetMotionKind(vm.IntArg(args, 0, 0), vm.IntArg(args, 1, 0));
}

bool E3DBinding::SetNewPose(E3DCommand, std::span<Value> args, Interpreter& vm)
{
    int frameno = 0;
    const bool ok = m_scene.SetNewPose(vm.IntArg(args, 0, 0), frameno);
    vm.AssignInt(args[1], frameno);
    return ok;
}

bool E3DBinding::ChkInView(E3DCommand, std::span<Value> args, Interpreter& vm)
{
    const bool inView = m_scene.ChkInView(vm.IntArg(args, 0, 0), vm.IntArg(args, 1, 0));
    if (!inView && !m_scene.LastError().empty())
        return false;
    vm.SetStat(inView ? 1 : 0);
    return true;
}

bool E3DBinding::ChkConflict2(E3DCommand, std::span<Value> args, Interpreter& vm)
{
    const auto i = [&](std::size_t k) { return vm.IntArg(args, k, 0); };
    int conf = 0, inView = 0;
    const bool ok = m_scene.ChkConflict2(i(0), i(1), i(2), i(3), conf, inView);
    vm.AssignInt(args[4], ok ? conf : 0);
    vm.AssignInt(args[5], ok ? inView : 0);
    return ok;
}

bool E3DBinding::LoadMQOFileAsGround(E3DCommand id, std::span<Value> args, Interpreter& vm)
{
    const std::string path = ExistingFile(args, 0, vm);
    int ghsid = 0;
    if (!m_scene.LoadMQOFileAsGround(path, vm.DoubleArg(args, 1, 1.0), ghsid))
        Failed(id, vm, true);
    // A model's many small parts pass the allocator one by one: what they took together
    // counts at once, not at the interpreter's next look.
    vm.NeedMemory(0);
    vm.AssignInt(args[2], ghsid);
    return true;
}

bool E3DBinding::ChkConfGround(E3DCommand, std::span<Value> args, Interpreter& vm)
{
    const auto i = [&](std::size_t k) { return vm.IntArg(args, k, 0); };
    const auto d = [&](std::size_t k) { return vm.DoubleArg(args, k, 0.0); };
    int result = 0;
    double ax = 0, ay = 0, az = 0, nx = 0, ny = 0, nz = 0;
    const bool ok = m_scene.ChkConfGround(i(0), i(1), i(2), d(3), d(4), result, ax, ay, az, nx, ny, nz);
    vm.AssignInt(args[5], ok ? result : 0);
    if (ok) {
        vm.AssignDouble(args[6], ax);
        vm.AssignDouble(args[7], ay);
        vm.AssignDouble(args[8], az);
        vm.AssignDouble(args[9], nx);
        vm.AssignDouble(args[10], ny);
        vm.AssignDouble(args[11], nz);
    }
    return ok;
}

bool E3DBinding::SetCameraPos(E3DCommand, std::span<Value> args, Interpreter& vm)
{
    return m_scene.SetCameraPos(vm.DoubleArg(args, 0, 0.0), vm.DoubleArg(args, 1, 0.0), vm.DoubleArg(args, 2, 0.0));
}

bool E3DBinding::SetCameraDeg(E3DCommand, std::span<Value> args, Interpreter& vm)
{
    return m_scene.SetCameraDeg(vm.DoubleArg(args, 0, 0.0), vm.DoubleArg(args, 1, 0.0));
}

bool E3DBinding::BeginScene(E3DCommand, std::span<Value> args, Interpreter& vm)
{
    return m_scene.BeginScene(vm.IntArg(args, 0, 0));
}

bool E3DBinding::Render(E3DCommand, std::span<Value> args, Interpreter& vm)
{
    const auto i = [&](std::size_t k) { return vm.IntArg(args, k, 0); };
    return m_scene.Render(i(0), i(1), i(2), i(3), i(4));
}

bool E3DBinding::EndScene(E3DCommand, std::span<Value>, Interpreter&)
{
    return m_scene.EndScene();
}

bool E3DBinding::GetKeyboardState(E3DCommand, std::span<Value> args, Interpreter& vm)
{
    std::array<int, 256> keys{};
    m_scene.GetKeyboardState(keys);
    Variable& v = vm.Referenced(args[0]);
    const auto base = static_cast<std::size_t>(args[0].i);
    if (v.Type() == ValueType::Int && v.Size() >= base + keys.size()) {
        for (std::size_t k = 0; k < keys.size(); ++k)
            v.IntAt(base + k) = keys[k];
    } else {
        Value ref = args[0];
        for (std::size_t k = 0; k < keys.size(); ++k) {
            ref.i = static_cast<std::int32_t>(base + k);
            vm.AssignInt(ref, keys[k]);
        }
    }
    return true;
}

} // namespace hsp
