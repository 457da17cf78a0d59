// Glyph caches: the registry of shared handlers, cache pages sized to the device, the cell search
// with least-recently-used replacement, and rasterising a glyph (white, coverage as alpha) with the
// optional one-pixel outline drawn on a second page.
#include "objects/font_handler.h"

#include "core/log.h"
#include "core/object_ref.h"
#include "graphics/render_device.h"
#include "platform/glyph_rasterizer.h"
#include "platform/text_encoding.h"

#include <orbanix/texture.h>
#include <orbanix/timer.h>

#include <algorithm>
#include <map>

namespace orb {

namespace {

constexpr int kSmallPage = 512;
constexpr int kLargePage = 1024;
constexpr int kLargeFontFrom = 33;  // sizes from here on get the large page
constexpr uint32_t kOutline = 0xFFFFFFFF;

std::map<std::string, CFontHandler*>& Registry()
{
    static std::map<std::string, CFontHandler*> registry;
    return registry;
}

uint32_t GlyphPixel(uint8_t coverage)
{
    return coverage ? uint32_t(coverage) << 24 | 0xFFFFFF : 0;
}

}  // namespace

// ---- Registry ----

std::string CFontHandler::Key(const char* name, int size, bool bold, bool border)
{
    return FormatString("%s_%d_%d%d", name, size, bold ? 1 : 0, border ? 1 : 0);
}

CFontHandler* CFontHandler::Find(const char* name, int size, bool bold, bool border)
{
    auto it = Registry().find(Key(name, size, bold, border));
    return it == Registry().end() ? nullptr : it->second;
}

CFontHandler* CFontHandler::Acquire(const char* name, int size, bool bold, bool border)
{
    const std::string key = Key(name, size, bold, border);
    auto it = Registry().find(key);
    if (it != Registry().end()) {
        it->second->AddRef();
        return it->second;
    }
    CFontHandler* handler = new CFontHandler();
    if (!handler->Initiate(name, size, bold, border)) {
        handler->Release();
        return nullptr;
    }
    handler->key_ = key;
    Registry()[key] = handler;
    return handler;
}

CFontHandler::~CFontHandler()
{
    DropRef(glyphTexture_);
    DropRef(borderTexture_);
    if (!key_.empty()) Registry().erase(key_);
}

// ---- Initiation ----

bool CFontHandler::Initiate(const char* name, int size, bool bold, bool border)
{
    fontHeight_ = border ? size - 2 : size;
    if (fontHeight_ <= 0) return false;
    // A cell larger than the page could never be filled. Checked before anything is sized by the
    // caller's number: the glyph bitmap alone is size x size bytes.
    pageSize_ = std::min(size < kLargeFontFrom ? kSmallPage : kLargePage, CRenderDevice::Instance().MaxTextureWidth());
    if (pageSize_ < size) return false;
    rasterizer_ = platform::IGlyphRasterizer::Create(platform::ApiToUtf8(name).c_str(), fontHeight_, bold);
    if (!rasterizer_) return false;
    if (rasterizer_->IsSubstitute()) substituteFace_ = platform::Utf8ToApi(rasterizer_->FamilyName());
    coverage_.assign(size_t(fontHeight_) * size_t(fontHeight_), 0);

    CLog& log = CLog::Instance();
    const bool verbose = log.GetVerbose();
    log.SetVerbose(false);
    glyphTexture_ = Texture_Create(pageSize_, pageSize_);
    if (glyphTexture_ && border) {
        glyphTexture_->FillColor(0);
        borderTexture_ = Texture_Create(pageSize_, pageSize_);
    }
    log.SetVerbose(verbose);
    if (!glyphTexture_ || (border && !borderTexture_)) return false;

    bold_ = bold;
    border_ = border;
    size_ = size;
    cellsPerRow_ = pageSize_ / size;
    cells_.assign(size_t(cellsPerRow_) * size_t(cellsPerRow_), Cell{});
    pitch_ = glyphTexture_->GetWidth(false);
    return true;
}

// ---- Cells ----

int CFontHandler::GetCell(uint32_t code)
{
    const float now = Timer_GetTime();
    for (size_t i = 0; i < cells_.size(); ++i) {
        if (cells_[i].code == code) {
            cells_[i].lastUse = now;
            return int(i);
        }
    }
    int chosen = -1;
    for (size_t i = 0; i < cells_.size() && chosen < 0; ++i) {
        if (cells_[i].code == 0) chosen = int(i);
    }
    if (chosen < 0) {
        float bestTime = 0.0f;
        for (size_t i = 0; i < cells_.size(); ++i) {
            if (chosen < 0 || bestTime == 0.0f || cells_[i].lastUse < bestTime) {
                chosen = int(i);
                bestTime = cells_[i].lastUse;
            }
        }
    }
    if (chosen < 0) return -1;
    // A cell that cannot be rasterised is left empty, so the character is tried again next time.
    if (!Rasterize(chosen, code)) {
        cells_[size_t(chosen)] = Cell{};
        return -1;
    }
    cells_[size_t(chosen)] = Cell{code, now};
    return chosen;
}

bool CFontHandler::Rasterize(int index, uint32_t code)
{
    const int w = platform::IsWideCharacter(code) ? size_ : size_ / 2, h = size_;
    const int x = int(CellX(index)), y = int(CellY(index));

    uint32_t* glyph = glyphTexture_->Lock(false, x, y, w, h);
    if (!glyph) return false;
    uint32_t* outline = nullptr;
    if (border_) {
        outline = borderTexture_->Lock(false, x, y, w, h);
        if (!outline) {
            glyphTexture_->Unlock();
            return false;
        }
    }
    const int n = fontHeight_;
    rasterizer_->Draw(code, std::min(w, n), coverage_.data());
    auto at = [this](uint32_t* page, int k, int j) -> uint32_t& { return page[size_t(j) * pitch_ + k]; };

    if (!border_) {
        for (int j = 0; j < h; ++j) {
            for (int k = 0; k < w; ++k) at(glyph, k, j) = GlyphPixel(k < n ? coverage_[size_t(j) * n + k] : 0);
        }
    } else {
        // The glyph sits one pixel in from the cell's edges so that its ring fits inside the cell. The
        // cell is cleared first: a narrower glyph must not show what a wider one left behind.
        for (int j = 0; j < h; ++j) {
            for (int k = 0; k < w; ++k) at(glyph, k, j) = at(outline, k, j) = 0;
        }
        static const int kRing[8][2] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}};
        for (int j = 1; j < h - 1; ++j) {
            for (int k = 1; k < w - 1; ++k) {
                const uint8_t a = coverage_[size_t(j - 1) * n + (k - 1)];
                at(glyph, k, j) = GlyphPixel(a);
                if (!a) continue;
                for (const auto& d : kRing) at(outline, k + d[1], j + d[0]) = kOutline;
            }
        }
        for (int j = 0; j < h; ++j) {
            for (int k = 0; k < w; ++k) {
                if (at(glyph, k, j)) at(outline, k, j) = 0;
            }
        }
    }
    glyphTexture_->Unlock();
    if (outline) borderTexture_->Unlock();
    return true;
}

}  // namespace orb
