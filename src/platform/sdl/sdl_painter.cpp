/*
 * Turns a draw list into SDL renderer calls, one frame at a time. Draw fits the picture into the
 * output first, since clipping, triangles and texts all place themselves by that letterbox, then
 * runs the commands in list order. Triangles go through a tint and flat-quad stage into runs that
 * blend or copy; texts are laid out, rendered in white and coloured when drawn. Textures, tints,
 * fills, texts and layouts sit in maps stamped with the frame that last used them, and Evict
 * clears old ones between frames. The renderer has to outlive the painter.
 */
#include "platform/sdl/sdl_painter.h"

#include <algorithm>
#include <cmath>

#ifndef HOMEWARD_FONT_DIR
// Stands in when the build does not define a font directory of its own.
#define HOMEWARD_FONT_DIR "/usr/share/fonts/truetype/dejavu"
#endif

namespace platform::sdl {

namespace {

// Frames an unused texture or text is kept for.
constexpr int64_t KEEP_FRAMES = 120;
// From this many pixels on, a see-through fill is drawn from a plain texture in software.
constexpr int LARGE_FILL_PIXELS = 256 * 256;

// Rounds outwards, so that a partly covered pixel is included: x 10.2 with width 5.5 spans 10.2 to
// 15.7 and gives pixels 10 to 16, a width of 6. A negative size becomes 0.
SDL_Rect ToPixels(const Rect& r) {
    const int x0 = static_cast<int>(std::floor(r.x));
    const int y0 = static_cast<int>(std::floor(r.y));
    const int x1 = static_cast<int>(std::ceil(r.x + r.width));
    const int y1 = static_cast<int>(std::ceil(r.y + r.height));
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// The format with an alpha channel whose colour channels lie where the target's do: software
// drawing blends a texture into the target several times faster than it converts one.
Uint32 TextureFormatFor(Uint32 target) {
    switch (target) {
        case SDL_PIXELFORMAT_XRGB8888:
        case SDL_PIXELFORMAT_ARGB8888:
            return SDL_PIXELFORMAT_ARGB8888;
        case SDL_PIXELFORMAT_XBGR8888:
        case SDL_PIXELFORMAT_ABGR8888:
            return SDL_PIXELFORMAT_ABGR8888;
        case SDL_PIXELFORMAT_RGBX8888:
        case SDL_PIXELFORMAT_RGBA8888:
            return SDL_PIXELFORMAT_RGBA8888;
        case SDL_PIXELFORMAT_BGRX8888:
        case SDL_PIXELFORMAT_BGRA8888:
            return SDL_PIXELFORMAT_BGRA8888;
        // Formats without a matching four-byte layout, such as 16-bit ones, end up here and are
        // converted when drawn.
        default:
            return SDL_PIXELFORMAT_ARGB8888;
    }
}

// The format of a texture without see-through pixels: the target's own when it has four bytes a
// pixel, so that the software renderer copies it without converting a pixel.
Uint32 OpaqueFormatFor(Uint32 target) {
    switch (target) {
        case SDL_PIXELFORMAT_XRGB8888:
        case SDL_PIXELFORMAT_XBGR8888:
        case SDL_PIXELFORMAT_RGBX8888:
        case SDL_PIXELFORMAT_BGRX8888:
            return target;
        default:
            return TextureFormatFor(target);
    }
}

// The format of a texture of one colour that blends by its alpha modulation alone: the target's
// channels without an alpha channel, so that software blending takes its two-pixels-at-a-time way.
Uint32 PlainFormatFor(Uint32 target) {
    // Asking TextureFormatFor first folds the variants with and without alpha into one case each.
    switch (TextureFormatFor(target)) {
        case SDL_PIXELFORMAT_ABGR8888:
            return SDL_PIXELFORMAT_XBGR8888;
        case SDL_PIXELFORMAT_RGBA8888:
            return SDL_PIXELFORMAT_RGBX8888;
        case SDL_PIXELFORMAT_BGRA8888:
            return SDL_PIXELFORMAT_BGRX8888;
        default:
            return SDL_PIXELFORMAT_XRGB8888;
    }
}

// The rectangle two triangles cover when they are one axis-aligned quad in one colour, as an
// image without a texture is drawn (corners a b c, then a c d).
std::optional<SDL_FRect> FlatQuad(const SDL_Vertex* v) {
    // Exact comparison is enough: corners that share a position in the list went through the same
    // arithmetic and come out as the same floats.
    const auto same = [](const SDL_FPoint& p, const SDL_FPoint& q) {
        return p.x == q.x && p.y == q.y;
    };
    const auto sameColour = [&](const SDL_Color& c) {
        return c.r == v[0].color.r && c.g == v[0].color.g && c.b == v[0].color.b &&
               c.a == v[0].color.a;
    };
    for (int i = 1; i < 6; ++i) {
        if (!sameColour(v[i].color)) return std::nullopt;
    }
    // With corners a b c, a c d, the fourth and fifth vertices repeat a and c, so d is the sixth.
    const SDL_FPoint a = v[0].position, b = v[1].position, c = v[2].position, d = v[5].position;
    if (!same(v[3].position, a) || !same(v[4].position, c)) return std::nullopt;
    // The edges must run a to b level, b to c upright, c to d level and d to a upright.
    if (a.y != b.y || b.x != c.x || c.y != d.y || d.x != a.x) return std::nullopt;
    // Accepts just quads whose a is the top-left corner. Mirrored, flipped or empty ones are left
    // to be drawn as triangles.
    if (a.x >= b.x || a.y >= d.y) return std::nullopt;
    return SDL_FRect{a.x, a.y, b.x - a.x, d.y - a.y};
}

}  // namespace

float TtfMeasure::Width(std::string_view text, bool bold) const {
    // Bold text is measured with the regular font when there is no bold one.
    TTF_Font* f = bold && bold_ ? bold_ : regular_;
    int w = 0, h = 0;
    // SDL2_ttf wants a terminated string, which a string_view does not promise, hence the copy.
    // Without a font, or when measuring fails, the width is 0.
    if (!f || text.empty() || TTF_SizeUTF8(f, std::string(text).c_str(), &w, &h) != 0) return 0;
    return static_cast<float>(w);
}

// The regular font sets the line height for bold text too, so mixed lines keep one spacing.
float TtfMeasure::LineHeight() const {
    return regular_ ? static_cast<float>(TTF_FontLineSkip(regular_)) : 0;
}

std::string DefaultFontDirectory() {
    return HOMEWARD_FONT_DIR;
}

FontSet::FontSet(Log* log, std::string directory) : log_(log), directory_(std::move(directory)) {
    // Remembered so that Get opens nothing after a failed start and the destructor calls TTF_Quit
    // just for a start that succeeded.
    ready_ = TTF_Init() == 0;
    if (!ready_ && log_)
        log_->Error(std::string("Fonts: SDL2_ttf did not start: ") + TTF_GetError());
}

// Fonts must be closed before TTF_Quit takes the library down. Null entries are sizes that could
// not be opened.
FontSet::~FontSet() {
    for (auto& [key, font] : fonts_) {
        if (font) TTF_CloseFont(font);
    }
    if (ready_) TTF_Quit();
}

TTF_Font* FontSet::Get(int pixelSize, bool bold) {
    if (!ready_) return nullptr;
    pixelSize = std::clamp(pixelSize, 1, 512);
    // The null entry goes in before the file is opened, so a failed open is remembered and the
    // disk is not tried again in each frame.
    auto [it, fresh] = fonts_.try_emplace({pixelSize, bold}, nullptr);
    if (fresh) {
        const std::string path = directory_ + (bold ? "/DejaVuSans-Bold.ttf" : "/DejaVuSans.ttf");
        it->second = TTF_OpenFont(path.c_str(), pixelSize);
        // One message for the whole set: a missing folder would otherwise log again for each size
        // and weight.
        if (!it->second && !warned_ && log_) {
            warned_ = true;
            log_->Error("Fonts: cannot open " + path + ": " + TTF_GetError() +
                        "; texts are not drawn");
        }
    }
    return it->second;
}

SdlPainter::SdlPainter(SDL_Renderer* renderer, Uint32 targetFormat, Log* log)
    : renderer_(renderer),
      textureFormat_(TextureFormatFor(targetFormat)),
      opaqueFormat_(OpaqueFormatFor(targetFormat)),
      plainFormat_(PlainFormatFor(targetFormat)),
      log_(log),
      fonts_(log) {
    SDL_RendererInfo info;
    // Stays false when the renderer cannot be queried, which merely leaves out the special way for
    // large fills.
    software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
}

// Must run while the renderer still exists, because SDL_DestroyRenderer frees the renderer's
// textures itself and the pointers held here would dangle.
SdlPainter::~SdlPainter() {
    for (auto& [key, e] : textures_) SDL_DestroyTexture(e.texture);
    for (auto& [key, tints] : tinted_) {
        for (auto& [tint, e] : tints) SDL_DestroyTexture(e.texture);
    }
    for (auto& [key, e] : texts_) SDL_DestroyTexture(e.texture);
    for (auto& [key, e] : fills_) SDL_DestroyTexture(e.texture);
}

void SdlPainter::Draw(const draw::DrawList& list) {
    // Counted up before anything is drawn, so the first frame is 1 and a lastUsed of 0 can mark a
    // layout entry that is still new.
    ++frame_;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    // Worked out anew in each frame, so a resized output is followed at once. It has to come
    // before the commands, which all convert their positions with it.
    letterbox_ = draw::Letterbox::Fit(list.width, list.height, w, h);

    // The background fill below obeys the clip rectangle, so none may be set at this point.
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    const SDL_Rect box = ToPixels(letterbox_.OutputRect());
    draw::Vertex bg;
    draw::SetVertexColor(bg, list.clearColor);
    // The bars are painted just when the picture leaves some of the output free; otherwise the
    // background alone covers everything.
    if (box.x > 0 || box.y > 0 || box.w < w || box.h < h) {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);  // the bars
        SDL_RenderClear(renderer_);
    }
    SDL_SetRenderDrawColor(renderer_, bg.r, bg.g, bg.b, 255);
    SDL_RenderFillRect(renderer_, &box);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);

    for (const draw::DrawCommand& cmd : list.commands) {
        SetClip(cmd.clip);
        if (cmd.kind == draw::DrawCommand::Kind::Triangles) {
            // Commands run in list order, as later ones paint over earlier ones. A text command
            // whose index lies outside the list is skipped.
            DrawTriangles(list, cmd);
        } else if (cmd.text >= 0 && cmd.text < static_cast<int>(list.texts.size())) {
            DrawText(list.texts[cmd.text]);
        }
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    // Done after the last command, because the entry pointers used while drawing point into the
    // maps. With a check every 30 frames, something last used in frame 100 survives the check at
    // 210 and goes at 240.
    if (frame_ % 30 == 0) Evict();
}

// Takes the clip in picture units and cuts it to the picture, so that nothing is drawn over the
// bars. Without a clip the whole picture is the limit.
void SdlPainter::SetClip(const std::optional<Rect>& clip) {
    Rect r = letterbox_.OutputRect();
    if (clip) {
        const Vector2 a = letterbox_.ToOutput({clip->x, clip->y});
        r = draw::Intersect(
            r, {a.x, a.y, clip->width * letterbox_.scale, clip->height * letterbox_.scale});
    }
    const SDL_Rect pixels = ToPixels(r);
    SDL_RenderSetClipRect(renderer_, &pixels);
}

// Fills in a new entry from width times height pixels with red in the lowest byte and alpha in the
// highest; the caller has checked that there are that many. On failure it returns null and leaves
// e.texture null, and the caller removes the entry.
const SdlPainter::TextureEntry* SdlPainter::Upload(TextureEntry& e, const Texture& texture,
                                                   const uint32_t* pixels) {
    const size_t count = static_cast<size_t>(texture.width) * texture.height;
    // Decides both the format and, later in DrawRuns, whether the texture may be copied without
    // blending. A single pixel such as 0xFE0000FF makes the whole texture a blended one.
    e.opaque = std::all_of(pixels, pixels + count, [](uint32_t p) { return (p >> 24) == 0xFF; });
    const Uint32 format = e.opaque ? opaqueFormat_ : textureFormat_;
    e.texture = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_STATIC, texture.width,
                                  texture.height);
    if (!e.texture) {
        if (log_)
            log_->Error("Drawing: cannot make texture " + texture.name + ": " + SDL_GetError());
        return nullptr;
    }
    const int pitch = texture.width * 4;
    if (format != SDL_PIXELFORMAT_ABGR8888) {
        // A buffer apart from tintScratch_, since pixels may point into that one when Tinted is
        // the caller. Both formats have four bytes a pixel, so one pitch serves both sides.
        convertScratch_.resize(count);
        SDL_ConvertPixels(texture.width, texture.height, SDL_PIXELFORMAT_ABGR8888, pixels, pitch,
                          format, convertScratch_.data(), pitch);
        pixels = convertScratch_.data();
    }
    // SDL copies the pixels here, so the scratch buffers are free for the next upload.
    SDL_UpdateTexture(e.texture, nullptr, pixels, pitch);
    SDL_SetTextureScaleMode(e.texture, SDL_ScaleModeLinear);
    return &e;
}

// Finds or makes the untinted texture, keyed by the address of its source. The pixels are uploaded
// once per entry, so changes made to them later do not show while the entry lives. The pointer
// returned holds until Evict, as an unordered_map does not move its elements when it grows.
const SdlPainter::TextureEntry* SdlPainter::TextureFor(const TexturePtr& texture) {
    if (!texture || texture->width <= 0 || texture->height <= 0 ||
        texture->pixels.size() < static_cast<size_t>(texture->width) * texture->height) {
        return nullptr;
    }
    TextureEntry& e = textures_[texture.get()];
    if (e.texture && e.source.lock() != texture) {
        SDL_DestroyTexture(e.texture);  // the address now belongs to another texture
        e.texture = nullptr;
        tinted_.erase(texture.get());
    }
    if (!e.texture) {
        e.source = texture;
        if (!Upload(e, *texture, texture->pixels.data())) {
            // No entry without a texture stays behind, and the next draw tries again.
            textures_.erase(texture.get());
            return nullptr;
        }
    }
    e.lastUsed = frame_;
    return &e;
}

const SdlPainter::TextureEntry* SdlPainter::Tinted(const TexturePtr& texture,
                                                   const draw::Vertex& tint) {
    // Comes first because it checks that the texture has all its pixels, which the tinting and the
    // upload below rely on.
    const TextureEntry* plain = TextureFor(texture);
    if (!plain) return nullptr;
    // Red in the low byte, then green, then blue: a tint of 255, 128, 0 gives 0x0080FF. Alpha is
    // left out because it stays in the vertices, so a sprite that fades keeps using one tinted
    // texture.
    const uint32_t key = tint.r | (tint.g << 8) | (tint.b << 16);
    TextureEntry& e = tinted_[texture.get()][key];
    if (!e.texture) {
        tintScratch_.resize(texture->pixels.size());
        for (size_t i = 0; i < tintScratch_.size(); ++i) {
            const uint32_t p = texture->pixels[i];
            // The same multiplication that vertex colours would cause: a channel of 200 under a
            // tint of 128 becomes 200 * 128 / 255 = 100. The pixel's own alpha is kept.
            const uint32_t r = (p & 0xFF) * tint.r / 255;
            const uint32_t g = ((p >> 8) & 0xFF) * tint.g / 255;
            const uint32_t b = ((p >> 16) & 0xFF) * tint.b / 255;
            tintScratch_[i] = (p & 0xFF000000u) | (b << 16) | (g << 8) | r;
        }
        e.source = texture;
        if (!Upload(e, *texture, tintScratch_.data())) {
            tinted_[texture.get()].erase(key);
            return plain;
        }
    }
    e.lastUsed = frame_;
    return &e;
}

void SdlPainter::Geometry(SDL_Texture* texture, bool opaque, const SDL_Vertex* vertices,
                          int count) {
    // Blending costs several times a plain copy in software: only what shows through blends.
    const SDL_BlendMode mode = opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    // SDL_RenderGeometry takes the blend mode from the texture if there is one and from the
    // renderer otherwise. It is set for each call, as one texture can serve both opaque and
    // see-through runs.
    if (texture) {
        SDL_SetTextureBlendMode(texture, mode);
    } else {
        SDL_SetRenderDrawBlendMode(renderer_, mode);
    }
    SDL_RenderGeometry(renderer_, texture, vertices, count, nullptr, 0);
}

void SdlPainter::DrawTriangles(const draw::DrawList& list, const draw::DrawCommand& cmd) {
    // A run that does not lie within the vertex list is dropped whole.
    if (cmd.count <= 0 || cmd.first < 0 ||
        cmd.first + cmd.count > static_cast<int>(list.vertices.size())) {
        return;
    }
    const draw::Vertex* in = list.vertices.data() + cmd.first;
    const TextureEntry* texture = nullptr;
    bool tinted = false;
    if (cmd.texture) {
        // One colour over the whole run (a flat-shaded plane, a tinted sprite): bake it in.
        const bool uniform = std::all_of(in, in + cmd.count, [&](const draw::Vertex& v) {
            return v.r == in->r && v.g == in->g && v.b == in->b;
        });
        // White changes nothing, so it needs no texture of its own. Alpha may still differ between
        // the vertices.
        tinted = uniform && (in->r != 255 || in->g != 255 || in->b != 255);
        texture = tinted ? Tinted(cmd.texture, *in) : TextureFor(cmd.texture);
        // A texture that cannot be had leaves the triangles to be drawn in their vertex colours,
        // which must then not be replaced by white below.
        if (!texture) tinted = false;
    }
    scratch_.resize(cmd.count);
    const float s = letterbox_.scale;
    const Vector2 o = letterbox_.offset;
    for (int i = 0; i < cmd.count; ++i) {
        SDL_Vertex& v = scratch_[i];
        // From picture units to output pixels: with an offset of 100 and a scale of 0.5, x 40
        // lands on 120.
        v.position = {o.x + in[i].position.x * s, o.y + in[i].position.y * s};
        // The tint is already in the texture, so the vertices turn white lest it be applied twice.
        // Alpha still comes from the vertices.
        v.color = tinted ? SDL_Color{255, 255, 255, in[i].a}
                         : SDL_Color{in[i].r, in[i].g, in[i].b, in[i].a};
        v.tex_coord = {in[i].uv.x, in[i].uv.y};
    }
    // Flat quads (panels, the dimming behind a dialog) fill as rectangles: a filled triangle
    // that blends costs the software renderer a scratch image the size of its bounds.
    if (!texture) {
        int from = 0;  // the first vertex not yet drawn
        // Tries each triangle as the start of a quad. With a triangle, a quad and a triangle in 12
        // vertices, t = 0 fails and t = 3 matches; vertices 0 to 2 are drawn, then the quad, from
        // becomes 9 and the last three follow after the loop.
        for (int t = 0; t + 6 <= cmd.count; t += 3) {
            const std::optional<SDL_FRect> quad = FlatQuad(scratch_.data() + t);
            if (!quad) continue;
            // Triangles waiting before the quad go first, to keep the order in which things cover
            // each other.
            if (t > from) DrawRuns(nullptr, in + from, scratch_.data() + from, t - from);
            FillRect(*quad, scratch_[t].color);
            from = t + 6;
            // Together with the loop's own step this skips the quad's six vertices.
            t += 3;
        }
        if (from < cmd.count)
            DrawRuns(nullptr, in + from, scratch_.data() + from, cmd.count - from);
        return;
    }
    DrawRuns(texture, in, scratch_.data(), cmd.count);
}

// Both arrays run in step: alpha is read from in, positions and colours are drawn from out. The
// count must be a multiple of three, as whole triangles are looked at.
void SdlPainter::DrawRuns(const TextureEntry* texture, const draw::Vertex* in,
                          const SDL_Vertex* out, int count) {
    // Runs of triangles that are all opaque, or not, each in one call.
    for (int start = 0; start < count;) {
        auto opaqueAt = [&](int t) {
            const bool solid = in[t].a == 255 && in[t + 1].a == 255 && in[t + 2].a == 255;
            // A texture with any see-through pixel makes all its triangles blend, however solid
            // the vertices are.
            return solid && (!texture || texture->opaque);
        };
        // The first triangle sets the kind of the run, which ends where the kind changes: two
        // solid triangles and a see-through one make a call with 6 vertices and another with 3.
        const bool opaque = opaqueAt(start);
        int end = start + 3;
        while (end < count && opaqueAt(end) == opaque) end += 3;
        Geometry(texture ? texture->texture : nullptr, opaque, out + start, end - start);
        start = end;
    }
}

void SdlPainter::FillRect(const SDL_FRect& rect, const SDL_Color& c) {
    const SDL_Rect pixels = ToPixels({rect.x, rect.y, rect.w, rect.h});
    // A large see-through fill (the dimming behind a dialog) blends a pixel at a time in
    // software; a copy of a plain texture in the target's layout blends two at a time.
    if (software_ && c.a != 255 && pixels.w * pixels.h >= LARGE_FILL_PIXELS) {
        // When the plain texture cannot be made, the ordinary fill below does the work.
        if (const FillEntry* fill = Plain(pixels.w, pixels.h, c)) {
            // Set for each draw, because fills of one size and colour share a texture whatever
            // their alpha.
            SDL_SetTextureAlphaMod(fill->texture, c.a);
            SDL_RenderCopy(renderer_, fill->texture, nullptr, &pixels);
            return;
        }
    }
    SDL_SetRenderDrawBlendMode(renderer_, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_RenderFillRectF(renderer_, &rect);
}

const SdlPainter::FillEntry* SdlPainter::Plain(int width, int height, const SDL_Color& c) {
    // Width from bit 40 up, height in bits 24 to 39, colour in the lowest 24 bits. Alpha is not
    // part of the key, so a dimming that fades in needs a single texture.
    const uint64_t key = (static_cast<uint64_t>(width) << 40) |
                         (static_cast<uint64_t>(height) << 24) | (c.r << 16) | (c.g << 8) | c.b;
    FillEntry& e = fills_[key];
    if (!e.texture) {
        e.texture =
            SDL_CreateTexture(renderer_, plainFormat_, SDL_TEXTUREACCESS_STREAMING, width, height);
        if (!e.texture) {
            fills_.erase(key);
            return nullptr;
        }
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(e.texture, nullptr, &pixels, &pitch) == 0) {
            // The surface wraps the locked memory with the texture's own pitch, so SDL_FillRect
            // writes straight into the texture. Freeing the surface leaves that memory alone, and
            // it has to happen before the unlock.
            SDL_Surface* surface =
                SDL_CreateRGBSurfaceWithFormatFrom(pixels, width, height, 32, pitch, plainFormat_);
            if (surface) {
                SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, c.r, c.g, c.b));
                SDL_FreeSurface(surface);
            }
            SDL_UnlockTexture(e.texture);
        }
        SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
    }
    e.lastUsed = frame_;
    return &e;
}

const SdlPainter::TextEntry* SdlPainter::RenderedText(const std::string& text, int pixelSize,
                                                      bool bold) {
    // The zero byte keeps text and size apart: without it, "Level 1" at size 24 and "Level 12" at
    // size 4 would share a key.
    std::string key = text;
    key += '\0';
    key += std::to_string(pixelSize);
    key += bold ? 'b' : 'r';
    auto it = texts_.find(key);
    if (it == texts_.end()) {
        TTF_Font* font = fonts_.Get(pixelSize, bold);
        if (!font) return nullptr;
        TextEntry e;
        // Rendered in white, so that one texture serves all colours through colour modulation in
        // DrawText.
        if (SDL_Surface* rendered =
                TTF_RenderUTF8_Blended(font, text.c_str(), {255, 255, 255, 255})) {
            // In the target's layout, like the other textures.
            if (SDL_Surface* surface = SDL_ConvertSurfaceFormat(rendered, textureFormat_, 0)) {
                e.texture = SDL_CreateTextureFromSurface(renderer_, surface);
                e.width = surface->w;
                e.height = surface->h;
                SDL_FreeSurface(surface);
            }
            SDL_FreeSurface(rendered);
        }
        // Nothing is stored for a text that could not be rendered, so the next draw tries again.
        if (!e.texture) return nullptr;
        SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
        it = texts_.emplace(std::move(key), e).first;
    }
    it->second.lastUsed = frame_;
    return &it->second;
}

void SdlPainter::DrawText(const draw::TextItem& item) {
    // Texts are rendered at their size on the output instead of being stretched: size 20 at a
    // scale of 1.5 asks for a 30 pixel font. The limits are those of FontSet::Get, so the keys
    // agree with the font really used.
    const int px =
        std::clamp(static_cast<int>(std::lround(item.pixelSize * letterbox_.scale)), 1, 512);
    TTF_Font* regular = fonts_.Get(px, false);
    if (!regular) return;
    const Vector2 origin = letterbox_.ToOutput({item.rect.x, item.rect.y});
    const float w = item.rect.width * letterbox_.scale;
    const float h = item.rect.height * letterbox_.scale;

    // Lay the text out once for as long as it and its box stay the same.
    LayoutEntry& layout = layouts_[draw::LayoutKey(item.runs, px, w, h, item.alignment)];
    // True just for an entry created by the lookup above. The layout starts at 0, 0 and its key
    // gets no position, so a text that moves keeps its layout.
    if (layout.lastUsed == 0) {
        TtfMeasure measure(regular, fonts_.Get(px, true));
        layout.runs = draw::LayoutText(item.runs, {0, 0, w, h}, item.alignment, measure);
    }
    layout.lastUsed = frame_;

    draw::Vertex c;
    draw::SetVertexColor(c, item.color);
    for (const draw::PlacedRun& run : layout.runs) {
        // Blank runs have nothing to show, and skipping them shifts nothing, as each run carries
        // its own position.
        if (run.text.find_first_not_of(' ') == std::string::npos) continue;
        const TextEntry* t = RenderedText(run.text, px, run.bold);
        if (!t) continue;
        // Set before each copy, since the same rendered text may appear in several colours.
        SDL_SetTextureColorMod(t->texture, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(t->texture, c.a);
        // Whole pixels keep the rendered text one to one with the output, where a fraction would
        // blur it: 10.3 + 4.4 is drawn at 15.
        const SDL_FRect dst{std::round(origin.x + run.position.x),
                            std::round(origin.y + run.position.y), static_cast<float>(t->width),
                            static_cast<float>(t->height)};
        SDL_RenderCopyF(renderer_, t->texture, nullptr, &dst);
    }
}

void SdlPainter::Evict() {
    const int64_t before = frame_ - KEEP_FRAMES;
    // An image's texture also goes once its source is gone, however recently it was drawn. The
    // test destroys what it reports as stale, because erasing an entry frees just the pointer.
    auto stale = [&](const TextureEntry& e) {
        if (e.lastUsed >= before && !e.source.expired()) return false;
        SDL_DestroyTexture(e.texture);
        return true;
    };
    std::erase_if(textures_, [&](auto& e) { return stale(e.second); });
    for (auto& [texture, tints] : tinted_) {
        std::erase_if(tints, [&](auto& e) { return stale(e.second); });
    }
    // Sources whose tints have all gone would otherwise leave empty maps behind.
    std::erase_if(tinted_, [](const auto& e) { return e.second.empty(); });
    std::erase_if(texts_, [&](auto& e) {
        if (e.second.lastUsed >= before) return false;
        SDL_DestroyTexture(e.second.texture);
        return true;
    });
    // Layouts hold no SDL objects, so erasing them is enough.
    std::erase_if(layouts_, [&](auto& e) { return e.second.lastUsed < before; });
    std::erase_if(fills_, [&](auto& e) {
        if (e.second.lastUsed >= before) return false;
        SDL_DestroyTexture(e.second.texture);
        return true;
    });
}

}  // namespace platform::sdl
