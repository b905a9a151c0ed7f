// libFuzzer entry for the runtime's side: any bytes are read as an object file, verified, and,
// when the verifier passes them, run for a bounded number of instructions within a small
// memory limit, on the runtime's own host without windows: every drawing command draws into
// real screens, and the 3D layer renders into a small view. Bytes that do not start like an object file are taken as the part behind the
// header, and the header is made for them, so that mutations reach the program itself rather
// than stopping at the checksum.

#include "E3DScene.h"
#include "HeadlessWindowLayer.h"
#include "Interpreter.h"
#include "ObjectFile.h"
#include "RuntimeHost.h"

#include <sanitizer/allocator_interface.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

// Enough instructions for every path of a small program, few enough for many runs a second
// even when each instruction copies a string as large as the memory limit allows. Strings
// that grow to megabytes, copied at each step, would also fill the address checker's
// quarantine with blocks of ever new sizes, and its memory with them.
constexpr std::uint64_t kSteps = 100000;
constexpr std::size_t kMemory = 64u << 10;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string bytes(reinterpret_cast<const char*>(data), size);
    if (size < 4 || std::memcmp(data, hsp::ObjectFile::kMagic, 4) != 0)
        bytes = hsp::ObjectFile::Frame(bytes);
    hsp::Program program;
    if (hsp::ObjectFile::Parse(bytes, program) != hsp::ObjectFile::Status::Ok)
        return 0;
    // No text, picture decoder or sound: what a platform would add is not the code under test.
    e3d::Scene scene;
    scene.SetViewSize(hsp::Size(64, 48));
    hsp::HeadlessWindowLayer windows;
    hsp::RuntimeHost host(scene, {windows}, nullptr);
    hsp::Interpreter vm(program, host);
    vm.SetRepeatableRandom(true);
    // Fuzzed programs never change the disk (bsave, bmpsave, mkdir, delete ...).
    vm.Library().changesFiles = false;
    vm.SetStepLimit(kSteps);
    const std::size_t before = __sanitizer_get_current_allocated_bytes();
    vm.SetMemoryLimit(before + kMemory, [] { return __sanitizer_get_current_allocated_bytes(); });
    vm.Run();
    return 0;
}
