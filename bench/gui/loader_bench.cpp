// GUI loader benchmark: reading an editor file of 1 000 definitions (100 windows of nine controls of
// every kind, all attributes set) and building every window, against the bare XML load of the same
// file through the engine's document, in one run; prints the ratio (target: at most 2). Also the load
// alone and the build alone. Textures and fonts come from one resource manager, so after the first
// build they are shared, as in a game. Run under a display (xvfb-run is fine).
#include <benchmark/benchmark.h>

#include <orbanix/gui_loader.h>
#include <orbanix/log.h>
#include <orbanix/resmanager.h>
#include <orbanix/resource.h>
#include <orbanix/system.h>
#include <orbanix/xml.h>

#include <cstdio>
#include <memory>
#include <string>

#include "support/ratio_reporter.h"

namespace {

constexpr int kWindows = 100;
constexpr int kDefinitions = kWindows * 10;
constexpr char kFile[] = "/tmp/orb_gui_loader_bench.xml";

const char* const kChildren[] = {
    R"(<Plain GuiType="0" ID="1" PosX="1" PosY="1" Width="5" Height="6" IsVisible="1" IsStatic="1"/>)",
    R"(<Picture GuiType="2" ID="2" PosX="2" PosY="2" Width="16" Height="16" IsVisible="1" TexName="skin.png" TexX="1" TexY="2" TexW="3" TexH="4" IsExtend="1"/>)",
    R"(<Frame GuiType="3" ID="3" PosX="3" PosY="3" Width="40" Height="30" IsVisible="1" TexName="skin.png" TexX="2" TexY="4" TexW="12" TexH="10" CornerWidth="3"/>)",
    R"(<Title GuiType="4" ID="4" PosX="4" PosY="4" Width="100" Height="20" IsVisible="1" Text="标题 Title" Mode="2" TextColor="4294901760" BorderColor="4278190335" FontName="宋体" FontSize="14" IsBold="1"/>)",
    R"(<Start GuiType="5" ID="5" PosX="5" PosY="5" Width="8" Height="8" IsVisible="1" Mode="1" State="1" TexName="skin.png" TexX="4" TexY="6" Text="开始" TextColor="4294967295" PressColor="4278255360" MOColor="4294967040" DColor="4286611584" BColor="4278190080" FontName="宋体" FontSize="12" IsBold="0"/>)",
    R"(<Volume GuiType="6" ID="6" PosX="6" PosY="6" Width="16" Height="100" IsVisible="1" IsVertical="1" Mode="1" Value="7.5" Min="-10" Max="20" TexName="skin.png" TexX="0" TexY="8" TexW="4" TexH="6"/>)",
    R"(<Levels GuiType="7" ID="7" PosX="7" PosY="7" Width="120" Height="60" IsVisible="1" ItemColor="4291611852" HColor="4294967040" BGColor="4280295456" BColor="4278190081" FontName="宋体" FontSize="12" IsBold="0"/>)",
    R"(<Name GuiType="8" ID="8" PosX="8" PosY="8" Width="120" Height="20" IsVisible="1" Text="玩家一 Player" IsCenter="1" MaxChar="10" TextColor="4278255615" BColor="4278190082" FontName="宋体" FontSize="12" IsBold="0"/>)",
    R"(<Story GuiType="9" ID="9" PosX="9" PosY="9" Width="200" Height="40" IsVisible="1" Text="#cFFFF0000红色#n second line of the story" TextWidth="180" FontName="宋体" FontSize="16" IsBold="0"/>)",
};

/// Writes the editor file once: windows W0 to W99, each holding one control of every other kind.
void WriteEditorFile()
{
    std::string text = "<?xml version=\"1.0\" encoding=\"gb2312\"?>\r\n<GuiEditor>\r\n";
    for (int w = 0; w < kWindows; ++w) {
        text += "    <W" + std::to_string(w) + " GuiType=\"1\" ID=\"" + std::to_string(w) +
                "\" Width=\"640\" Height=\"480\" IsVisible=\"1\" NavMode=\"4\">\r\n";
        text += "        <CustomInfo Value=\"key\"/>\r\n        <CustomInfo Value=\"value\"/>\r\n";
        text += "        <ChildCtrl>\r\n";
        for (const char* child : kChildren) text += std::string("            ") + child + "\r\n";
        text += "        </ChildCtrl>\r\n    </W" + std::to_string(w) + ">\r\n";
    }
    text += "</GuiEditor>\r\n";
    std::FILE* file = std::fopen(kFile, "wb");
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
}

/// An initiated engine, the editor file, and a manager and loader for the whole run.
struct Setup {
    Setup()
    {
        orb::System_SetMessageBoxHandler([](const char*, const char*) {});
        orb::Engine_Create(ORB_VERSION);
        orb::System_SetState(orb::ORB_LOGFILE, "");
        orb::System_SetState(orb::ORB_AUDIO, false);
        ok = orb::System_Initiate();
        orb::Resource_AddPath(ORB_FIXTURE_DIR "/gui_loader");
        WriteEditorFile();
        manager = orb::ResManager_Create();
        loader = orb::GUI_CreateGuiLoader();
        loader->SetResManager(manager);
    }
    ~Setup()
    {
        loader->Release();
        manager->Release();
        orb::Engine_Release();
        std::remove(kFile);
    }
    bool ok = false;
    orb::orbResManager* manager = nullptr;
    orb::orbGuiLoader* loader = nullptr;
};

// Made and freed by main: the engine's own process-wide objects (font caches among them) must outlive
// the manager's last objects.
Setup* gSetup = nullptr;

Setup& TheSetup()
{
    return *gSetup;
}

void BuildAll(orb::orbGuiLoader* loader)
{
    char name[16];
    for (int w = 0; w < kWindows; ++w) {
        std::snprintf(name, sizeof name, "W%d", w);
        std::unique_ptr<orb::orbGuiControl> tree(loader->CreateCtrl(name));
        benchmark::DoNotOptimize(tree.get());
    }
}

void BM_BareXmlLoad(benchmark::State& state)
{
    if (!TheSetup().ok) return state.SkipWithError("no engine");
    orb::orbXmlDocument* document = orb::Xml_Create();
    for (auto _ : state) benchmark::DoNotOptimize(document->LoadFromFile(kFile));
    document->Release();
    state.SetItemsProcessed(state.iterations() * kDefinitions);
}
BENCHMARK(BM_BareXmlLoad)->Unit(benchmark::kMillisecond);

void BM_LoadAndBuild(benchmark::State& state)
{
    if (!TheSetup().ok) return state.SkipWithError("no engine");
    orb::orbGuiLoader* loader = TheSetup().loader;
    for (auto _ : state) {
        benchmark::DoNotOptimize(loader->LoadFromFile(kFile));
        BuildAll(loader);
    }
    state.SetItemsProcessed(state.iterations() * kDefinitions);
}
BENCHMARK(BM_LoadAndBuild)->Unit(benchmark::kMillisecond);

void BM_LoadOnly(benchmark::State& state)
{
    if (!TheSetup().ok) return state.SkipWithError("no engine");
    for (auto _ : state) benchmark::DoNotOptimize(TheSetup().loader->LoadFromFile(kFile));
    state.SetItemsProcessed(state.iterations() * kDefinitions);
}
BENCHMARK(BM_LoadOnly)->Unit(benchmark::kMillisecond);

void BM_BuildOnly(benchmark::State& state)
{
    if (!TheSetup().ok) return state.SkipWithError("no engine");
    orb::orbGuiLoader* loader = TheSetup().loader;
    loader->LoadFromFile(kFile);
    for (auto _ : state) BuildAll(loader);
    state.SetItemsProcessed(state.iterations() * kDefinitions);
}
BENCHMARK(BM_BuildOnly)->Unit(benchmark::kMillisecond);

class Reporter : public orb::bench::CRatioReporter {
public:
    void Finalize() override
    {
        CRatioReporter::Finalize();
        Ratio("load and build per definition", "BM_LoadAndBuild", "bare XML load", "BM_BareXmlLoad");
        Ratio("load alone per definition", "BM_LoadOnly", "bare XML load", "BM_BareXmlLoad");
    }
};

}  // namespace

int main(int argc, char** argv)
{
    Setup setup;
    gSetup = &setup;
    Reporter reporter;
    return orb::bench::RunBenchmarks(argc, argv, reporter);
}
