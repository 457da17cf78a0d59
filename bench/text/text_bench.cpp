// Text in both API encodings: Print of a cached line of mixed Chinese and ASCII (per character),
// GetTextSize of 64 KB of it and rich-text layout of 64 KB of marked-up dialogue (wrapped, per byte),
// each once with GBK text and once with the same text in UTF-8 under ORB_UTF8. Prints each UTF-8
// workload's cost against its GBK twin from the same run. Run it against another build of the library
// (LD_LIBRARY_PATH=<folder of liborbanix.so>) to compare builds; a library without the UTF-8 mode
// skips the UTF-8 half. Run under a display (scripts/with-display build/bench/text/text_bench).
#include <benchmark/benchmark.h>

#include "support/engine_session.h"
#include "support/ratio_reporter.h"

#include <orbanix/orbanix.h>

#include <iconv.h>

#include <string>

namespace {

enum Encoding { kGbk = 0, kUtf8 = 1 };

// Chooses the encoding; false when the library has no UTF-8 mode.
bool UseEncoding(Encoding encoding)
{
    orb::System_SetState(orb::ORB_UTF8, encoding == kUtf8);
    return orb::System_GetState(orb::ORB_UTF8) == (encoding == kUtf8);
}

std::string ToUtf8(const std::string& gbk)
{
    iconv_t cd = iconv_open("UTF-8", "GBK");
    std::string out(gbk.size() * 2, '\0');
    char* in = const_cast<char*>(gbk.data());
    char* to = out.data();
    size_t inLeft = gbk.size(), outLeft = out.size();
    iconv(cd, &in, &inLeft, &to, &outLeft);
    iconv_close(cd);
    out.resize(out.size() - outLeft);
    return out;
}

// The literals are GBK (the benchmark is compiled as a GBK game); the UTF-8 twin is converted.
const std::string& Text(const std::string& gbk, Encoding encoding, std::string& utf8Cache)
{
    if (encoding == kGbk) return gbk;
    if (utf8Cache.empty()) utf8Cache = ToUtf8(gbk);
    return utf8Cache;
}

constexpr int kLineCharacters = 100;

const std::string& Line(Encoding encoding)
{
    static const std::string gbk = [] {
        const char* pieces[] = {"勇者", "来到了村庄", " hero ", "任务完成", "gold ", "火焰在燃烧"};
        std::string out;
        int characters = 0;
        for (size_t i = 0; characters < kLineCharacters; ++i) {
            for (const char* c = pieces[i % 6]; *c && characters < kLineCharacters; ++characters) {
                const int bytes = static_cast<unsigned char>(*c) >= 0x81 ? 2 : 1;
                out.append(c, size_t(bytes));
                c += bytes;
            }
        }
        return out;
    }();
    static std::string utf8;
    return Text(gbk, encoding, utf8);
}

const std::string& MarkedUpText(Encoding encoding)
{
    static const std::string gbk = [] {
        const char* pieces[] = {
            "#cFFFFD700勇者#cFFFFFFFF来到了村庄, ",
            "村长说: \"欢迎你, 年轻的冒险者!\" ",
            "#uquest log#u updated. ",
            "你获得了 #s1 一百金币 ",
            "#bFF000000#d80000000Beware the dragon! ",
            "#cFF00FF00任务完成#cFFFFFFFF#n",
            "The road north is long; bring food and water. ",
            "火焰在燃烧 #p0#n",
        };
        std::string out;
        for (size_t i = 0; out.size() < 64 * 1024; ++i) out += pieces[i % (sizeof pieces / sizeof *pieces)];
        out.resize(out.rfind(' ', 64 * 1024) + 1);  // never inside a character or a code
        return out;
    }();
    static std::string utf8;
    return Text(gbk, encoding, utf8);
}

void BM_PrintCachedLine(benchmark::State& state)
{
    auto& e = orb::bench::TheEngineSession();
    const auto encoding = Encoding(state.range(0));
    if (!e.ok) return state.SkipWithError("no engine");
    if (!UseEncoding(encoding)) return state.SkipWithError("this library has no UTF-8 mode");
    const std::string& line = Line(encoding);
    orb::Graph_BeginScene();
    e.font->Print(0, 0, line.c_str());  // fills the cache
    for (auto _ : state) e.font->Print(0, 100, line.c_str());
    orb::Graph_EndScene();
    state.SetItemsProcessed(int64_t(state.iterations()) * kLineCharacters);
}
BENCHMARK(BM_PrintCachedLine)->Arg(kGbk)->Arg(kUtf8);

void BM_MeasureText(benchmark::State& state)
{
    auto& e = orb::bench::TheEngineSession();
    const auto encoding = Encoding(state.range(0));
    if (!e.ok) return state.SkipWithError("no engine");
    if (!UseEncoding(encoding)) return state.SkipWithError("this library has no UTF-8 mode");
    const std::string& text = MarkedUpText(encoding);
    for (auto _ : state) {
        float w = 0, h = 0;
        benchmark::DoNotOptimize(e.font->GetTextSize(text.c_str(), &w, &h));
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(MarkedUpText(kGbk).size()));
}
BENCHMARK(BM_MeasureText)->Arg(kGbk)->Arg(kUtf8);

void BM_RichTextLayout(benchmark::State& state)
{
    auto& e = orb::bench::TheEngineSession();
    const auto encoding = Encoding(state.range(0));
    if (!e.ok) return state.SkipWithError("no engine");
    if (!UseEncoding(encoding)) return state.SkipWithError("this library has no UTF-8 mode");
    orb::orbGuiRichText rt(1, {0, 0, 640, 480});
    rt.CopySprite(1, e.sprite);
    rt.CopyFont(e.font);
    rt.SetTextWidth(400);
    const std::string& text = MarkedUpText(encoding);
    for (auto _ : state) {
        rt.SetText(text.c_str());
        benchmark::DoNotOptimize(rt.GetTextHeigth());
    }
    // Per byte of the GBK text, so both encodings count the same work.
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(MarkedUpText(kGbk).size()));
}
BENCHMARK(BM_RichTextLayout)->Arg(kGbk)->Arg(kUtf8);

class RatioReporter : public orb::bench::CRatioReporter {
public:
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("UTF-8 (ORB_UTF8, the same text converted) against GBK, same font, same run:\n");
        Ratio("cached Print per character, UTF-8", "BM_PrintCachedLine/1", "GBK", "BM_PrintCachedLine/0");
        Ratio("GetTextSize per GBK byte, UTF-8", "BM_MeasureText/1", "GBK", "BM_MeasureText/0");
        Ratio("wrapped rich text layout per GBK byte, UTF-8", "BM_RichTextLayout/1", "GBK", "BM_RichTextLayout/0");
    }
};

}  // namespace

int main(int argc, char** argv)
{
    RatioReporter reporter;
    return orb::bench::RunBenchmarks(argc, argv, reporter);
}
