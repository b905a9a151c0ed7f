// What a keystroke costs the studio core: the change handed over as "this range replaced by
// this text" in a script of about one megabyte, at its start and at its end (where finding the
// position walks the whole text), with Japanese in every line so that units and bytes differ.

#include "studio/StudioCore.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

std::string MegabyteScript()
{
    std::string text;
    for (int line = 0; text.size() < 1000000; ++line)
        text += "\tE3DSetPos chara" + std::to_string(line) + ", 0.0, 0.0, 100.0 ; 位置\n";
    return text;
}

// A core holding the script; no page is written, since no step is recorded.
StudioCore& CoreWithScript()
{
    static StudioCore core{std::string(), std::string()};
    static const bool filled = core.setText(MegabyteScript());
    (void)filled;
    return core;
}

// Types a character and takes it back again, so the text stays the same from one round to the next.
void TypeAndErase(benchmark::State& state, bool atEnd)
{
    StudioCore& core = CoreWithScript();
    for (auto _ : state) {
        const TextPosition at = atEnd ? core.text().length() : 0;
        core.replaceText(at, 0, "x");
        core.replaceText(at, 1, "");
    }
    state.counters["units"] = static_cast<double>(core.text().length());
}

void BM_KeystrokeAtTheStart(benchmark::State& state)
{
    TypeAndErase(state, false);
}
BENCHMARK(BM_KeystrokeAtTheStart)->Unit(benchmark::kMicrosecond);

void BM_KeystrokeAtTheEnd(benchmark::State& state)
{
    TypeAndErase(state, true);
}
BENCHMARK(BM_KeystrokeAtTheEnd)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
