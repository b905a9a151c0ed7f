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

void E3DBinding::Failed(const char* name, Interpreter& vm, bool fatal)
{
    if (fatal)
        vm.Fail(Messages::Fill(Messages::kRtE3dFailed, {name, m_scene.LastError()}));
    vm.SetStat(1);
    // A model number that names no model is a slip the learner can see in the picture; say it
    // once per line instead of stopping the game.
    if (m_warnedLines.insert(vm.CurrentLine()).second)
        std::fprintf(stderr, "%s\n", vm.WarningText(Messages::Fill(Messages::kRtE3dFailed, {name, m_scene.LastError()})).c_str());
}

void E3DBinding::Call(std::int32_t id, std::span<Value> args, Interpreter& vm)
{
    auto i = [&](std::size_t k) { return vm.IntArg(args, k, 0); };
    auto d = [&](std::size_t k) { return vm.DoubleArg(args, k, 0.0); };
    const Signature* sig = Builtins::FindE3D(id);
    const char* name = sig ? sig->name.data() : "E3D";
    bool ok = true;
    vm.SetStat(0);
    switch (static_cast<E3DCommand>(id)) {
    case E3DCommand::Init: {
        int scid = 0;
        if (!m_scene.Init(scid))
            Failed(name, vm, true);
        vm.AssignInt(args[5], scid);
        return;
    }
    case E3DCommand::Bye:
        ok = m_scene.Bye();
        break;
    case E3DCommand::SigLoad: {
        const std::string path = ExistingFile(args, 0, vm);
        int hsid = 0;
        if (!m_scene.SigLoad(path, hsid))
            Failed(name, vm, true);
        // A model's many small parts pass the allocator one by one: what they took together
        // counts at once, not at the interpreter's next look.
        vm.NeedMemory(0);
        vm.AssignInt(args[1], hsid);
        return;
    }
    case E3DCommand::SetPos:
        ok = m_scene.SetPos(i(0), d(1), d(2), d(3));
        break;
    case E3DCommand::GetPos: {
        double x = 0, y = 0, z = 0;
        ok = m_scene.GetPos(i(0), x, y, z);
        if (ok) {
            vm.AssignDouble(args[1], x);
            vm.AssignDouble(args[2], y);
            vm.AssignDouble(args[3], z);
        }
        break;
    }
    case E3DCommand::RotateY:
        ok = m_scene.RotateY(i(0), d(1));
        break;
    case E3DCommand::PosForward:
        ok = m_scene.PosForward(i(0), d(1));
        break;
    case E3DCommand::AddMotion: {
        const std::string path = ExistingFile(args, 1, vm);
        int motid = 0, framemax = 0;
        if (!m_scene.AddMotion(i(0), path, motid, framemax, vm.DoubleArg(args, 4, 1.0)))
            Failed(name, vm, true);
        vm.NeedMemory(0);
        vm.AssignInt(args[2], motid);
        vm.AssignInt(args[3], framemax);
        return;
    }
    case E3DCommand::SetMotionKind:
        ok = m_scene.SetMotionKind(i(0), i(1));
        break;
    case E3DCommand::SetNewPose: {
        int frameno = 0;
        ok = m_scene.SetNewPose(i(0), frameno);
        vm.AssignInt(args[1], frameno);
        break;
    }
    case E3DCommand::ChkInView: {
        const bool inView = m_scene.ChkInView(i(0), i(1));
        ok = inView || m_scene.LastError().empty();
        if (ok)
            vm.SetStat(inView ? 1 : 0);
        break;
    }
    case E3DCommand::ChkConflict2: {
        int conf = 0, inView = 0;
        ok = m_scene.ChkConflict2(i(0), i(1), i(2), i(3), conf, inView);
        vm.AssignInt(args[4], ok ? conf : 0);
        vm.AssignInt(args[5], ok ? inView : 0);
        break;
    }
    case E3DCommand::LoadMQOFileAsGround: {
        const std::string path = ExistingFile(args, 0, vm);
        int ghsid = 0;
        if (!m_scene.LoadMQOFileAsGround(path, vm.DoubleArg(args, 1, 1.0), ghsid))
            Failed(name, vm, true);
        // A model's many small parts pass the allocator one by one: what they took together
        // counts at once, not at the interpreter's next look.
        vm.NeedMemory(0);
        vm.AssignInt(args[2], ghsid);
        return;
    }
    case E3DCommand::ChkConfGround: {
        int result = 0;
        double ax = 0, ay = 0, az = 0, nx = 0, ny = 0, nz = 0;
        ok = m_scene.ChkConfGround(i(0), i(1), i(2), d(3), d(4), result, ax, ay, az, nx, ny, nz);
        vm.AssignInt(args[5], ok ? result : 0);
        if (ok) {
            vm.AssignDouble(args[6], ax);
            vm.AssignDouble(args[7], ay);
            vm.AssignDouble(args[8], az);
            vm.AssignDouble(args[9], nx);
            vm.AssignDouble(args[10], ny);
            vm.AssignDouble(args[11], nz);
        }
        break;
    }
    case E3DCommand::SetCameraPos:
        ok = m_scene.SetCameraPos(d(0), d(1), d(2));
        break;
    case E3DCommand::SetCameraDeg:
        ok = m_scene.SetCameraDeg(d(0), d(1));
        break;
    case E3DCommand::BeginScene:
        ok = m_scene.BeginScene(i(0));
        break;
    case E3DCommand::Render:
        ok = m_scene.Render(i(0), i(1), i(2), i(3), i(4));
        break;
    case E3DCommand::EndScene:
        ok = m_scene.EndScene();
        break;
    case E3DCommand::GetKeyboardState: {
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
        return;
    }
    default:
        vm.Fail(Messages::Fill(Messages::kRtE3dUnavailable, {name}));
    }
    if (!ok)
        Failed(name, vm, false);
}

} // namespace hsp
