// Rich text layout against the font's own measuring: SetText of 64 KB of marked-up dialogue (colours,
// underlines, line breaks, alignment, inline sprites and animations; with and without a wrap width)
// against GetTextSize of the same bytes, per byte. Prints the ratios (target: 3 or less).
// Run under a display (scripts/with-display build/bench/richtext_bench).
#include <benchmark/benchmark.h>

#include "support/engine_session.h"
#include "support/ratio_reporter.h"

#include <orbanix/orbanix.h>

#include <string>

namespace {

/// 64 KB of quest dialogue: runs of mixed Chinese and ASCII text with a style change every sentence
/// or so, a picture now and then and a line break every few sentences.
const std::string& MarkedUpText()
{
    static const std::string text = [] {
        const char* pieces[] = {
            "#cFFFFD700勇者#cFFFFFFFF来到了村庄, ",
            "村长说: \"欢迎你, 年轻的冒险者!\" ",
            "#uquest log#u updated. ",
            "你获得了 #s1 一百金币 ",
            "#b"
            "FF000000"
            "#d"
            "80000000"
            "Beware the dragon! ",
            "#p1",
            "#cFF00FF00任务完成#cFFFFFFFF#n",
            "The road north is long; bring food and water. ",
            "#a2 火焰在燃烧 ",
            "#p0#n",
        };
        std::string out;
        for (size_t i = 0; out.size() < 64 * 1024; ++i) out += pieces[i % (sizeof pieces / sizeof *pieces)];
        out.resize(64 * 1024);
        // Never end inside a two-byte character or a code: cut back to the last ASCII space.
        out.resize(out.rfind(' ') + 1);
        return out;
    }();
    return text;
}

void LayOut(benchmark::State& state, unsigned short wrap)
{
    auto& e = orb::bench::TheEngineSession();
    if (!e.ok) return state.SkipWithError("no engine");
    orb::orbGuiRichText rt(1, {0, 0, 640, 480});
    rt.CopySprite(1, e.sprite);
    rt.CopyAnimation(2, e.anim);
    rt.CopyFont(e.font);
    rt.SetTextWidth(wrap);
    const std::string& text = MarkedUpText();
    for (auto _ : state) {
        rt.SetText(text.c_str());
        benchmark::DoNotOptimize(rt.GetTextHeigth());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(text.size()));
    state.counters["height"] = rt.GetTextHeigth();
}

void BM_RichTextLayout(benchmark::State& state)
{
    LayOut(state, 0);
}
BENCHMARK(BM_RichTextLayout);

void BM_RichTextLayoutWrapped(benchmark::State& state)
{
    LayOut(state, 400);
}
BENCHMARK(BM_RichTextLayoutWrapped);

void BM_FontGetTextSize(benchmark::State& state)
{
    auto& e = orb::bench::TheEngineSession();
    if (!e.ok) return state.SkipWithError("no engine");
    const std::string& text = MarkedUpText();
    for (auto _ : state) {
        float w = 0, h = 0;
        benchmark::DoNotOptimize(e.font->GetTextSize(text.c_str(), &w, &h));
        benchmark::DoNotOptimize(w);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_FontGetTextSize);

class RatioReporter : public orb::bench::CRatioReporter {
public:
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        Ratio("rich text layout per byte", "BM_RichTextLayout", "GetTextSize", "BM_FontGetTextSize");
        Ratio("wrapped rich text layout per byte", "BM_RichTextLayoutWrapped", "GetTextSize", "BM_FontGetTextSize");
    }
};

}  // namespace

int main(int argc, char** argv)
{
    RatioReporter reporter;
    return orb::bench::RunBenchmarks(argc, argv, reporter);
}
