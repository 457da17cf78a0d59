// The converter. It reaches the engine through exactly three imported symbols (Xml_Create,
// orbXmlNode::InsertEndChild(const char*, bool), orbXmlNode::DeleteChild); the document's
// GetRootNode and SaveToFile are virtual calls and Release is inline, so nothing else is imported.
// Node handles are only ever copy-constructed (the copy constructor is inline; assignment is not).
#include "converter.h"

#include <malloc.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <orbanix/xml.h>

#include "cell_text.h"
#include "sanitizers.h"
#include "workbook.h"

namespace tabulyx {
namespace {

void PrintLine(const std::string& line)
{
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
}

void PrintUsage(const char* program)
{
    PrintLine(std::string("usage:") + program + " xlsfile xmlfile [-n]");
    PrintLine("xlsfile:要转换的xls文件名");
    PrintLine("xmlfile:转换后的xml文件名");
    PrintLine("-n:可选参数，如果加上这个参数，当xls文件有修改时才转换");
}

bool ModificationTime(const char* path, time_t& seconds)
{
    struct stat info;
    if (stat(path, &info) != 0) return false;
    seconds = info.st_mtime;
    return true;
}

// Destroying a document of millions of nodes is one more pass over all of them, a tenth of the run;
// the program ends right after the conversion, so an ordinary build leaves the document's pages to
// the operating system. Leak-checking builds release it, so that a real leak still shows.
#if defined(TABULYX_ADDRESS_SANITIZER)
constexpr bool kReleaseDocument = true;
#else
constexpr bool kReleaseDocument = false;
#endif

// Holds the document for the length of the conversion; gives its reference back with the inline
// Release where kReleaseDocument asks for it.
class DocumentHolder {
public:
    DocumentHolder() : document_(orb::Xml_Create()) {}
    ~DocumentHolder()
    {
        if (document_ && kReleaseDocument) document_->Release();
    }
    DocumentHolder(const DocumentHolder&) = delete;
    DocumentHolder& operator=(const DocumentHolder&) = delete;
    explicit operator bool() const { return document_ != nullptr; }
    orb::orbXmlDocument* operator->() const { return document_; }

private:
    orb::orbXmlDocument* document_;
};

class Conversion {
public:
    Conversion(const char* xlsFile, const CWorksheet& sheet) : xlsFile_(xlsFile), sheet_(sheet) {}

    // Fills `root`. Node handles are tested with the inline GetNode (IsValid would be one more import).
    FillResult Fill(orb::orbXmlNode root)
    {
        const uint32_t rows = sheet_.RowCount();
        const uint32_t columns = sheet_.ColumnCount();
        if (columns < 2) return FillResult::Done;  // a one-column sheet has titles only
        std::vector<std::string> titles;
        titles.reserve(columns);
        sheet_.GetRow(0, cells_);
        for (uint32_t c = 0; c < columns; ++c) {
            const char* text = Text(0, c);
            if (!text) return FillResult::BadCell;
            titles.emplace_back(text);
        }
        for (uint32_t r = 1; r < rows; ++r) {
            orb::orbXmlNode row = root.InsertEndChild("Row", false);
            if (!row.GetNode()) return FillResult::OutOfMemory;
            bool kept = false;
            sheet_.GetRow(r, cells_);
            for (uint32_t c = 0; c < columns; ++c) {
                const char* text = Text(r, c);
                if (!text) return FillResult::BadCell;
                // A cell under an empty title would need an element without a name, which is
                // not XML: such cells are left out.
                if (*text == '\0' || titles[c].empty()) continue;
                orb::orbXmlNode field = row.InsertEndChild(titles[c].c_str(), false);
                if (!field.GetNode() || !field.InsertEndChild(text, true).GetNode()) return FillResult::OutOfMemory;
                kept = true;
            }
            if (!kept) root.DeleteChild(row);
        }
        return FillResult::Done;
    }

private:
    // The text of cell `column` of the row in cells_, which is `row`.
    const char* Text(uint32_t row, uint32_t column)
    {
        const char* text = cellText_.Convert(cells_[column]);
        if (!text) {
            PrintLine(std::string("转换xls失败，单元格格式无法识别:") + xlsFile_ + "(" + std::to_string(row + 1) + "," +
                      std::to_string(column + 1) + ")");
        }
        return text;
    }

    const char* xlsFile_;
    const CWorksheet& sheet_;
    std::vector<Cell> cells_;  // the row being converted
    CCellText cellText_;
};

}  // namespace

FillResult FillDocument(const char* xlsFile, const CWorksheet& sheet, orb::orbXmlNode root)
{
    return Conversion(xlsFile, sheet).Fill(root);
}

void RunConverter(int argc, char** argv)
{
    if (argc != 3 && argc != 4) {
        PrintUsage(argc > 0 ? argv[0] : "tabulyx");
        return;
    }
    const char* xlsFile = argv[1];
    const char* xmlFile = argv[2];
    if (argc == 4 && std::strcmp(argv[3], "-n") == 0) {
        time_t xlsTime = 0;
        time_t xmlTime = 0;
        if (!ModificationTime(xlsFile, xlsTime)) {
            PrintLine(std::string("xls文件未找到:") + xlsFile);
            return;
        }
        if (ModificationTime(xmlFile, xmlTime) && xlsTime < xmlTime) {
            PrintLine(std::string("跳过未修改的xls文件:") + xlsFile);
            return;
        }
    }
    CWorkbook book;
    if (!book.Load(xlsFile)) {
        PrintLine(std::string("载入xls文件失败:") + xlsFile);
        return;
    }
    // The file image and the workbook stream are gone. The node heap hands their chunks to the
    // document itself; where malloc held them (sanitizer builds), give their pages back before the
    // document grows, so that they do not add to the peak.
    malloc_trim(0);
    {
        DocumentHolder document;
        const FillResult filled =
            document ? FillDocument(xlsFile, *book.GetWorksheet(0), document->GetRootNode()) : FillResult::OutOfMemory;
        if (filled == FillResult::BadCell) return;
        // A document that could not be built or written (memory ran out, missing folder, full disk) is
        // a failure, not a success.
        if (filled == FillResult::OutOfMemory || !document->SaveToFile(xmlFile)) {
            PrintLine(std::string("保存xml文件失败:") + xmlFile);
            return;
        }
    }
    PrintLine(std::string("xls文件转换成功:") + xlsFile + "->" + xmlFile);
}

}  // namespace tabulyx
