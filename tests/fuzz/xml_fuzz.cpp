// Fuzz target: parses arbitrary text as an XML document, walks every visible node reading names and
// typed attributes, copies the tree into a second document and saves both.
#include <orbanix/xml.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include <unistd.h>

namespace {

// Reads each child through every typed getter, using the child's own name as the attribute name.
// It then appends the child under copyParent and recurses with that copy as the new parent, so the
// copy mirrors the tree. Because the depth test sits in the loop condition, levels at 64 and below
// are neither read nor copied, which bounds recursion on deeply nested input.
void Walk(orb::orbXmlNode node, orb::orbXmlNode copyParent, int depth)
{
    for (orb::orbXmlNode child = node.GetFirstChild(nullptr); child.IsValid() && depth < 64;
         child = child.GetNextNode(nullptr)) {
        const char* name = child.GetName();
        child.GetString(name, nullptr);
        child.GetInt(name, 0);
        child.GetUInt(name, 0);
        child.GetUShort(name, 0);
        child.GetBool(name, false);
        child.GetDouble(name, 0.0);
        child.GetPreviousNode(name);
        node.GetLastChild(name);
        orb::orbXmlNode copy = copyParent.InsertEndChild(child);
        Walk(child, copy, depth + 1);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    orb::orbXmlDocument* document = orb::Xml_Create();
    orb::orbXmlDocument* copy = orb::Xml_Create();
    // Text that fails to parse is never saved, but both documents are released below either way.
    if (document->LoadFromMemory(text.c_str())) {
        orb::orbXmlNode root = document->GetRootNode();
        Walk(root, copy->GetRootNode(), 0);
        root.SetDouble("fuzz", 1.0 / 3.0);
        const std::string path = "/tmp/orb_xml_fuzz_" + std::to_string(::getpid()) + ".xml";
        document->SaveToFile(path.c_str());
        // The copy overwrites the file the original wrote, so LoadFromFile parses exactly what the
        // writer produced for the copied tree.
        copy->SaveToFile(path.c_str());
        copy->LoadFromFile(path.c_str());
        ::unlink(path.c_str());
    }
    copy->Release();
    document->Release();
    return 0;
}
