// hsp3: runs an object file in a window, or the object attached to this executable when it
// was built by hsc3_make. Test mode (--frames) runs without a window and dumps the models.

#include "AllocationMeter.h"
#include "E3DScene.h"
#include "ExeTrailer.h"
#include "Interpreter.h"
#include "Messages.h"
#include "ObjectFile.h"
#include "RuntimeHost.h"
#include "RuntimeOptions.h"
#include "RuntimeWindow.h"
#include "SoundBank.h"
#include "TestMode.h"
#include "ToolFolder.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

std::string LoadError(hsp::ObjectFile::Status status, const std::string& name)
{
    using S = hsp::ObjectFile::Status;
    switch (status) {
    case S::Missing: return hsp::Messages::Fill(hsp::Messages::kRtObjectMissing, {name});
    case S::Foreign: return hsp::Messages::Fill(hsp::Messages::kRtObjectForeign, {name});
    case S::WrongVersion: return hsp::Messages::Fill(hsp::Messages::kRtObjectVersion, {name});
    default: return hsp::Messages::Fill(hsp::Messages::kRtObjectDamaged, {name});
    }
}

bool HasDisplay()
{
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform && *platform)
        return true;
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}

} // namespace

int main(int argc, char** argv)
{
    const std::filesystem::path self = hsp::ToolFolder::Executable();
    std::vector<hsp::ExeTrailer::File> attached;
    bool hasAttachment = false;
    if (!hsp::ExeTrailer::Read(self, attached, hasAttachment) && hasAttachment) {
        std::fprintf(stderr, "%s\n", std::string(hsp::Messages::kRtAttachmentDamaged).c_str());
        return 1;
    }
    hasAttachment = hasAttachment && !attached.empty();

    hsp::RuntimeOptions options;
    if (!options.Parse(std::vector<std::string>(argv + 1, argv + argc), !hasAttachment)) {
        std::fputs(hsp::RuntimeOptions::Usage(), stderr);
        return 2;
    }
    hsp::Program program;
    const auto status = hasAttachment ? hsp::ObjectFile::Parse(attached.front().data, program)
                                      : hsp::ObjectFile::Read(options.object, program);
    if (status != hsp::ObjectFile::Status::Ok) {
        std::fprintf(stderr, "%s\n", LoadError(status, hasAttachment ? self.filename().string() : options.object).c_str());
        return 1;
    }

    const bool testMode = options.frames >= 0;
    std::vector<hsp::TestMode::KeyEvent> keys;
    if (testMode) {
        std::string error;
        if (!hsp::TestMode::ParseKeys(options.keys, keys, error)) {
            std::fprintf(stderr, "hsp3: --keys: %s\n", error.c_str());
            return 2;
        }
        hsp::TestMode test(options.frames, std::move(keys), options.dump);
        test.SetPrintMes(options.printMes);
        test.SetFrameTimeout(options.frameTimeout);
        e3d::Scene scene;
        scene.SetViewSize(QSize());
        hsp::RuntimeHost host(scene, nullptr, nullptr, &test);
        hsp::Interpreter vm(program, host);
        vm.SetMemoryLimit(options.memoryLimit, &hsp::AllocationMeter::BytesInUse);
        vm.SetRepeatableRandom(true);
        vm.SetDirExe(self.parent_path().string());
        host.StartTestFrame();
        const int code = options.frames == 0 ? 0 : vm.Run();
        if (vm.Failed())
            std::fprintf(stderr, "%s\n", vm.ErrorText().c_str());
        if (!test.WriteDump()) {
            std::fprintf(stderr, "hsp3: cannot write %s\n", options.dump.c_str());
            return 1;
        }
        return code;
    }

    if (!HasDisplay()) {
        std::fprintf(stderr, "%s\n", std::string(hsp::Messages::kRtNoWindow).c_str());
        return 1;
    }
    QApplication app(argc, argv);
    hsp::RuntimeWindow window;
    window.show();
    e3d::Scene scene;
    scene.SetViewSize(window.Canvas().size());
    e3d::SoundBank sound;
    hsp::RuntimeHost host(scene, &window, &sound, nullptr);
    hsp::Interpreter vm(program, host);
    vm.SetMemoryLimit(options.memoryLimit, &hsp::AllocationMeter::BytesInUse);
    vm.SetDirExe(self.parent_path().string());
    const int code = vm.Run();
    if (vm.Failed()) {
        std::fprintf(stderr, "%s\n", vm.ErrorText().c_str());
        // Without a screen to show it on (offscreen), a box would wait for a click forever.
        if (!window.IsClosed() && QGuiApplication::platformName() != "offscreen")
            QMessageBox::critical(&window, QString::fromStdString(std::string(hsp::Messages::kRtErrorTitle)),
                                  QString::fromStdString(vm.ErrorText()));
    }
    return code;
}
