#include "WebGame.h"

#include "Interpreter.h"
#include "Messages.h"
#include "ObjectFile.h"
#include "RuntimeHost.h"
#include "StudioReport.h"

#include <unistd.h>

#include <algorithm>

WebGame::WebGame(std::string objectBytes, std::string folder) : m_folder(std::move(folder))
{
    if (hsp::ObjectFile::Parse(objectBytes, m_program) != hsp::ObjectFile::Status::Ok) {
        m_loadError = hsp::Messages::Fill(hsp::Messages::kRtObjectDamaged, {"obj"});
        m_state = State::Failed;
        return;
    }
    // The 3D view starts at the size of the main screen, as a desktop window's canvas.
    m_scene.SetViewSize(hsp::Size(640, 480));
    m_host = std::make_unique<hsp::RuntimeHost>(m_scene, hsp::RuntimeHost::Platform{m_windows, &m_text, nullptr, &m_sound, this},
                                                nullptr);
    m_vm = std::make_unique<hsp::Interpreter>(m_program, *m_host);
    m_vm->SetDirExe(m_folder);
}

WebGame::~WebGame() = default;

WebGame::State WebGame::Run()
{
    if (!m_vm || m_state == State::Ended || m_state == State::Failed)
        return m_state;
    // The script's file names are relative to its folder, whatever the page did meanwhile.
    if (chdir(m_folder.c_str()) != 0) {
        m_loadError = hsp::Messages::Fill(hsp::Messages::kRtFileMissing, {m_folder});
        return m_state = State::Failed;
    }
    m_sliceStart = Clock::now();
    m_waitsForInput = false;
    m_vm->Run();
    if (m_vm->Paused())
        return m_state = m_waitsForInput ? State::WaitingForInput : State::Waiting;
    return m_state = m_vm->Failed() ? State::Failed : State::Ended;
}

double WebGame::WaitMilliseconds() const
{
    const auto left = std::chrono::duration<double, std::milli>(m_wakeAt - Clock::now()).count();
    return std::max(0.0, left);
}

void WebGame::WaitUntil(Clock::time_point until, hsp::Interpreter& vm)
{
    m_wakeAt = until;
    vm.RequestPause();
}

void WebGame::WaitForInput(hsp::Interpreter& vm)
{
    m_waitsForInput = true;
    vm.RequestPause();
}

void WebGame::Polled(hsp::Interpreter& vm)
{
    if (Clock::now() - m_sliceStart > std::chrono::milliseconds(kLongestSliceMs))
        vm.Fail(hsp::Messages::Fill(hsp::Messages::kRtNeverWaits, {std::to_string(kLongestSliceMs / 1000)}));
}

bool WebGame::Interrupted() const
{
    return m_vm && m_vm->HasPendingJump();
}

int WebGame::Width() const
{
    const hsp::Screen* screen = m_windows.MainScreen();
    return screen ? screen->image.width() : 0;
}

int WebGame::Height() const
{
    const hsp::Screen* screen = m_windows.MainScreen();
    return screen ? screen->image.height() : 0;
}

const std::string& WebGame::FramePixels()
{
    const hsp::Screen* screen = m_windows.MainScreen();
    if (!screen) {
        m_rgba.clear();
        return m_rgba;
    }
    const hsp::PixelImage& image = screen->image;
    m_rgba.resize(static_cast<std::size_t>(image.width()) * static_cast<std::size_t>(image.height()) * 4);
    char* out = m_rgba.data();
    for (int y = 0; y < image.height(); ++y) {
        const hsp::Rgb* row = image.Row(y);
        for (int x = 0; x < image.width(); ++x) {
            const hsp::Rgb pixel = row[x];
            *out++ = static_cast<char>(pixel >> 16);
            *out++ = static_cast<char>(pixel >> 8);
            *out++ = static_cast<char>(pixel);
            *out++ = static_cast<char>(0xFF);
        }
    }
    return m_rgba;
}

std::string WebGame::ErrorText() const
{
    if (!m_loadError.empty())
        return m_loadError;
    return m_vm && m_vm->Failed() ? m_vm->ErrorText() : std::string();
}

std::string WebGame::ErrorReport() const
{
    if (!m_loadError.empty())
        return hsp::StudioReport::ErrorRecord("", 0, m_loadError);
    if (!m_vm || !m_vm->Failed())
        return {};
    const auto [file, line] = m_vm->CurrentPlace();
    return hsp::StudioReport::ErrorRecord(file, line, m_vm->ErrorMessage());
}
