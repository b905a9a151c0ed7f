// hsp3: runs an object file in a window, or the object attached to this executable when it
// was built by hsc3_make. Test mode (--frames) runs without a window and dumps the models; it
// needs no GUI toolkit.

#include "AllocationMeter.h"
#include "E3DScene.h"
#include "ExeTrailer.h"
#include "FileSource.h"
#include "Interpreter.h"
#include "Messages.h"
#include "GraphicsCommands.h"
#include "ObjectFile.h"
#include "PngFile.h"
#include "RuntimeHost.h"
#include "RuntimeOptions.h"
#include "FilePictureDecoder.h"
#include "FrameWatchdog.h"
#include "HeadlessWindowLayer.h"
#include "StudioReport.h"
#include "TestMode.h"
#include "ToolFolder.h"
#include "RuntimePlatform.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

namespace {

// The name #runtime gives a console program (hsp3cl.as says it).
constexpr std::string_view kConsoleRuntime = "hsp3cl";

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

void ReportError(const hsp::Interpreter& vm, hsp::StudioReport& report)
{
    std::fprintf(stderr, "%s\n", vm.ErrorText().c_str());
    const auto [file, line] = vm.CurrentPlace();
    report.AddError(file, line, vm.ErrorMessage());
}

// Screen 0 as the program left it, for comparing pictures between builds.
bool WriteScreenshot(hsp::RuntimeHost& host, const std::string& path)
{
    const hsp::Screen* screen = host.Graphics().Screens().Find(0);
    if (!screen)
        return false;
    const hsp::PixelImage& image = screen->image;
    const std::string png = hsp::PngFile::Encode(image.width(), image.height(), image.Bits(),
                                                 static_cast<std::size_t>(image.width()));
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(png.data(), static_cast<std::streamsize>(png.size()));
    out.close();
    return !png.empty() && out.good();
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
    // Taken first, so that even an object it cannot run is reported to the studio.
    hsp::StudioReport report;
    if (!options.report.empty())
        report.Open(options.report);
    hsp::Program program;
    const auto status = hasAttachment ? hsp::ObjectFile::Parse(attached.front().data, program)
                                      : hsp::ObjectFile::Read(options.object, program);
    if (status != hsp::ObjectFile::Status::Ok) {
        const std::string error = LoadError(status, hasAttachment ? self.filename().string() : options.object);
        std::fprintf(stderr, "%s\n", error.c_str());
        report.AddError("", 0, error);
        return 1;
    }
    // What the build packed besides the object: the script's models, motions and sounds.
    if (hasAttachment)
        hsp::FileSource::SetPacked(std::vector<hsp::ExeTrailer::File>(attached.begin() + 1, attached.end()));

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
        const bool screenshot = !options.screenshot.empty();
        // The 3D layer renders only when its frames end up in a picture.
        scene.SetViewSize(screenshot ? hsp::Size(640, 480) : hsp::Size());
        // Test mode shows nothing, draws no text and reads pictures with its own decoder, so
        // that it runs, and draws, the same in every build of the runtime.
        hsp::HeadlessWindowLayer windows;
        hsp::FilePictureDecoder pictures;
        hsp::RuntimeHost host(scene, {windows, nullptr, &pictures}, &test);
        host.ShowFramesOnScreen(screenshot);
        hsp::Interpreter vm(program, host);
        vm.SetMemoryLimit(options.memoryLimit, &hsp::AllocationMeter::BytesInUse);
        hsp::AllocationMeter::SetLimit(options.memoryLimit);
        vm.SetRepeatableRandom(true);
        vm.SetDirExe(self.parent_path().string());
        vm.SetCommandLine(options.scriptArguments);
        // The frame's time limit holds even while one command takes long: the interpreter's own
        // check, which names the line, has half a second to act first.
        const std::string timeoutMessage =
            hsp::Messages::Fill(hsp::Messages::kRtTestFrameTimeout, {std::to_string(options.frameTimeout)});
        hsp::FrameWatchdog watchdog(std::chrono::seconds(options.frameTimeout), std::chrono::milliseconds(500),
                                    [&report, &timeoutMessage] {
                                        std::fprintf(stderr, "hsp3 : %s : %s\n",
                                                     std::string(hsp::Messages::kRtErrorLabel).c_str(),
                                                     timeoutMessage.c_str());
                                        report.AddError("", 0, timeoutMessage);
                                        std::fflush(nullptr);
                                        std::_Exit(1);
                                    });
        test.SetWatchdog(&watchdog);
        host.StartTestFrame();
        const int code = options.frames == 0 ? 0 : vm.Run();
        // Past this point the watchdog has either fired (and ends the process) or never will.
        if (!watchdog.Stop())
            while (true)
                std::this_thread::sleep_for(std::chrono::seconds(1));
        test.SetWatchdog(nullptr);
        if (vm.Failed())
            ReportError(vm, report);
        if (!test.WriteDump()) {
            std::fprintf(stderr, "hsp3: cannot write %s\n", options.dump.c_str());
            return 1;
        }
        if (!options.screenshot.empty() && !WriteScreenshot(host, options.screenshot)) {
            std::fprintf(stderr, "hsp3: cannot write %s\n", options.screenshot.c_str());
            return 1;
        }
        return code;
    }

    // The console runtime: no window, mes to standard output, input from standard input.
    if (program.runtime == kConsoleRuntime) {
        e3d::Scene scene;
        const bool screenshot = !options.screenshot.empty();
        // The 3D layer renders only when its frames end up in a picture.
        scene.SetViewSize(screenshot ? hsp::Size(640, 480) : hsp::Size());
        hsp::HeadlessWindowLayer windows;
        hsp::FilePictureDecoder pictures;
        hsp::RuntimeHost host(scene, {windows, nullptr, &pictures}, nullptr);
        host.SetConsole(true);
        hsp::Interpreter vm(program, host);
        vm.SetMemoryLimit(options.memoryLimit, &hsp::AllocationMeter::BytesInUse);
        vm.SetDirExe(self.parent_path().string());
        vm.SetCommandLine(options.scriptArguments);
        const int code = vm.Run();
        std::fflush(stdout);
        if (vm.Failed())
            ReportError(vm, report);
        return code;
    }

    return hsp::RuntimePlatform::RunInWindow(argc, argv, program, options, self.parent_path(), report);
}
