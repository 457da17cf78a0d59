// data: files without a window. Attaches a ZIP resource pack and a search folder, reads a level from the
// pack as XML, writes a settings document and reads it back through the search folder, and keeps a run
// counter in an INI file. Usage: data [PACK.zip] (default: assets.zip beside the program, made by
// make_assets.py). Prints what it reads; exits with 1 when something could not be read back.
#include <orbanix/orbanix.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Reads the level from the pack. Names use '/' or '\' alike; enemies are the <Enemy> children.
bool ShowLevel()
{
    orb::orbXmlDocument* doc = orb::Xml_Create();
    if (!doc->LoadFromFile("levels\\level1.xml")) {  // a failure is also written to the engine's log
        doc->Release();
        return false;
    }
    orb::orbXmlNode level = doc->GetRootNode();  // the first top-level element, <Level>
    std::printf("level %dx%d\n", level.GetInt("width"), level.GetInt("height"));
    int enemies = 0;
    for (orb::orbXmlNode node = level.GetFirstChild(); node.IsValid(); node = node.GetNextNode()) {
        if (std::strcmp(node.GetName(), "Enemy") != 0) continue;
        std::printf("  %-6s at (%d, %d) with %d hp\n", node.GetString("type", "?"), node.GetInt("x"), node.GetInt("y"),
                    node.GetInt("hp", 1));
        ++enemies;
    }
    doc->Release();  // destroys every node: handles into it must not be used afterwards
    return enemies > 0;
}

// Writes saves/settings.xml, then loads it by its bare name: the search folder "saves" finds it.
bool SaveAndLoadSettings()
{
    ::mkdir("saves", 0755);
    orb::orbXmlDocument* doc = orb::Xml_Create();
    orb::orbXmlNode root = doc->GetRootNode();  // an empty document gets a declaration and <Root>
    root.SetName("Settings");
    orb::orbXmlNode video = root.InsertEndChild("Video", false);
    video.SetInt("width", 1024);
    video.SetInt("height", 768);
    video.SetBool("fullscreen", false);
    orb::orbXmlNode player = root.InsertEndChild("Player", false);
    player.SetString("name", "小明");  // GBK, like every text the engine handles
    player.SetFloat("volume", 0.75f);
    player.InsertEndChild("A note kept as text", true);
    const bool saved = doc->SaveToFile("saves/settings.xml");
    doc->Release();
    if (!saved) return false;

    orb::orbXmlDocument* copy = orb::Xml_Create();
    bool same = copy->LoadFromFile("settings.xml");
    orb::orbXmlNode loadedVideo = copy->GetRootNode().GetFirstChild("Video");
    orb::orbXmlNode loadedPlayer = copy->GetRootNode().GetFirstChild("Player");
    same = same && loadedVideo.GetInt("width") == 1024 && !loadedVideo.GetBool("fullscreen", true) &&
           std::strcmp(loadedPlayer.GetString("name", ""), "小明") == 0 && loadedPlayer.GetFloat("volume") == 0.75f;
    std::printf("settings: %dx%d, volume %.2f, read back %s\n", loadedVideo.GetInt("width"),
                loadedVideo.GetInt("height"), loadedPlayer.GetFloat("volume"), same ? "unchanged" : "DIFFERENT");
    copy->Release();
    return same;
}

// An INI file for small values that survive between runs. A name with a folder is used as given; a
// bare name would live in the user's configuration folder (~/.config/orbanix/).
bool CountRuns()
{
    orb::Ini_SetFile("./data_sample.ini");
    const int runs = orb::Ini_GetInt("stats", "runs", 0) + 1;
    orb::Ini_SetInt("stats", "runs", runs);
    orb::Ini_SetString("stats", "last", "ok");
    std::printf("this sample has run %d time(s) in this folder\n", runs);
    return orb::Ini_GetInt("stats", "runs", 0) == runs;
}

}  // namespace

int main(int argc, char** argv)
{
    // The resource functions, XML documents and INI files need no engine and no window.
    const std::string pack = argc > 1 ? argv[1] : std::string(orb::System_GetProgramFolder()) + "assets.zip";
    if (!orb::Resource_AttachPack(pack.c_str())) {  // search paths do not apply to the pack itself
        std::fprintf(stderr, "cannot open the pack %s\n", pack.c_str());
        return 1;
    }
    orb::Resource_AddPath("saves");  // later lookups also try saves/<name>

    // Any file can be loaded whole; the buffer ends in an extra 0 byte, handy for text.
    unsigned long size = 0;
    if (char* text = static_cast<char*>(orb::Resource_Load("readme.txt", &size))) {
        std::printf("readme.txt (%lu bytes): %s", size, text);
        orb::Resource_Free(text);
    }

    const bool ok = ShowLevel() && SaveAndLoadSettings() && CountRuns();
    orb::Resource_RemovePack();  // closes every pack
    return ok ? 0 : 1;
}
