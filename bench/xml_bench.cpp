// XML benchmark: parsing and saving a document of about 5 MB through the engine's document against
// TinyXML's own Parse and SaveFile measured in the same run.
#include <benchmark/benchmark.h>

#include <orbanix/xml.h>

#include <cstdio>
#include <string>

#include <tinyxml.h>

namespace {

// About 5 MB of nested elements with attributes, text and comments.
const std::string& DocumentText()
{
    // Built on first call and kept in a function-local static, so building the text is never timed
    // and all four benchmarks parse exactly the same bytes.
    static const std::string text = [] {
        std::string xml = "<?xml version=\"1.0\" encoding=\"gb2312\" ?>\n<Root>\n";
        // Items are appended until the text reaches 5 MB, so the last item may take it slightly
        // past that; every item carries an escaped ampersand, escaped angle brackets, a comment
        // and an empty element, so both parsers meet entities and comments.
        for (int i = 0; xml.size() < 5 * 1024 * 1024; ++i) {
            xml += "    <Item id=\"" + std::to_string(i) + "\" name=\"item &amp; " + std::to_string(i * 3) +
                   "\" x=\"1.25\" y=\"-3\">\n        <!-- entry -->\n        <Text>line " + std::to_string(i) +
                   " &lt;b&gt;</Text>\n        <Empty a=\"1\" />\n    </Item>\n";
        }
        return xml + "</Root>\n";
    }();
    return text;
}

void BM_LayerParse(benchmark::State& state)
{
    orb::orbXmlDocument* document = orb::Xml_Create();
    // The same document object is loaded again on every iteration, and DoNotOptimize keeps the
    // load's result from being discarded.
    for (auto _ : state) benchmark::DoNotOptimize(document->LoadFromMemory(DocumentText().c_str()));
    document->Release();
    // Throughput counts the input text's size, so this figure compares directly with the raw
    // TinyXML parse.
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(DocumentText().size()));
}
BENCHMARK(BM_LayerParse)->Unit(benchmark::kMillisecond);

void BM_RawTinyXmlParse(benchmark::State& state)
{
    for (auto _ : state) {
        // A new TiXmlDocument is made on each iteration, so building and destroying its tree both
        // fall inside the timed loop.
        TiXmlDocument document;
        document.Parse(DocumentText().c_str(), nullptr, TIXML_ENCODING_UNKNOWN);
        benchmark::DoNotOptimize(document.Error());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(DocumentText().size()));
}
BENCHMARK(BM_RawTinyXmlParse)->Unit(benchmark::kMillisecond);

void BM_LayerSave(benchmark::State& state)
{
    orb::orbXmlDocument* document = orb::Xml_Create();
    // The text is parsed once before the loop, so only saving is timed; the save benchmarks report
    // time per save, not bytes.
    document->LoadFromMemory(DocumentText().c_str());
    for (auto _ : state) benchmark::DoNotOptimize(document->SaveToFile("/tmp/orb_xml_bench_layer.xml"));
    document->Release();
    // Deletes the file written by the last iteration so repeated runs leave nothing behind.
    std::remove("/tmp/orb_xml_bench_layer.xml");
}
BENCHMARK(BM_LayerSave)->Unit(benchmark::kMillisecond);

void BM_RawTinyXmlSave(benchmark::State& state)
{
    TiXmlDocument document;
    document.Parse(DocumentText().c_str(), nullptr, TIXML_ENCODING_UNKNOWN);
    for (auto _ : state) benchmark::DoNotOptimize(document.SaveFile("/tmp/orb_xml_bench_raw.xml"));
    std::remove("/tmp/orb_xml_bench_raw.xml");
}
BENCHMARK(BM_RawTinyXmlSave)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
