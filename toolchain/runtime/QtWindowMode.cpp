#include "QtWindowMode.h"

#include "AllocationMeter.h"
#include "E3DScene.h"
#include "Interpreter.h"
#include "Messages.h"
#include "Program.h"
#include "QtPictureDecoder.h"
#include "QtTextPainter.h"
#include "QtWindowLayer.h"
#include "RuntimeHost.h"
#include "RuntimeOptions.h"
#include "RuntimeWindow.h"
#include "SoundBank.h"
#include "StudioReport.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>

#include <cstdio>
#include <cstdlib>

namespace hsp {

namespace {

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

int QtWindowMode::Run(int argc, char** argv, const Program& program, const RuntimeOptions& options,
                      const std::filesystem::path& programFolder, StudioReport& report)
{
    if (!HasDisplay()) {
        std::fprintf(stderr, "%s\n", std::string(Messages::kRtNoWindow).c_str());
        report.AddError("", 0, Messages::kRtNoWindow);
        return 1;
    }
    QApplication app(argc, argv);
    RuntimeWindow window;
    window.show();
    e3d::Scene scene;
    scene.SetViewSize(Size(window.Canvas().width(), window.Canvas().height()));
    e3d::SoundBank sound;
    QtWindowLayer windows(&window);
    QtTextPainter text;
    QtPictureDecoder pictures;
    RuntimeHost host(scene, {windows, &text, &pictures, &sound}, nullptr);
    Interpreter vm(program, host);
    vm.SetMemoryLimit(options.memoryLimit, &AllocationMeter::BytesInUse);
    AllocationMeter::SetLimit(options.memoryLimit);
    vm.SetDirExe(programFolder.string());
    vm.SetCommandLine(options.scriptArguments);
    const int code = vm.Run();
    if (vm.Failed()) {
        std::fprintf(stderr, "%s\n", vm.ErrorText().c_str());
        const auto [file, line] = vm.CurrentPlace();
        report.AddError(file, line, vm.ErrorMessage());
        // The studio that listens shows the error beside the script; without one the game says
        // it itself. Without a screen to show it on (offscreen), a box would wait forever.
        if (!report.IsStudioListening() && !window.IsClosed() && QGuiApplication::platformName() != "offscreen")
            QMessageBox::critical(&window, QString::fromStdString(std::string(Messages::kRtErrorTitle)),
                                  QString::fromStdString(vm.ErrorText()));
    }
    return code;
}

} // namespace hsp
