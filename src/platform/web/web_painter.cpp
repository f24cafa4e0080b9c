/*
 * Draws a frame's list of triangles and texts with one shader program, which multiplies a texture
 * by the vertex colour. Start must succeed before the first Draw. Draw fits the list into the
 * output, then walks its commands in order, switching between two vertex buffers: one holds the
 * list's triangles, the other a single quad for each run of text. Textures, rasterised texts and
 * layouts are cached between frames, stamped with the frame counter and dropped by Evict once
 * unused. The letterbox and output size of the current Draw are shared state that the clip and
 * text steps read.
 */
#include "platform/web/web_painter.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>

#include <GLES2/gl2.h>
#include <emscripten.h>

namespace platform::web {

namespace {

// Frames an unused texture, text or layout is kept for.
constexpr int64_t KEEP_FRAMES = 120;
// The DejaVu faces' vertical metrics, in font units of 2048 to the em: what a line advances and
// where the baseline lies below a line's top.
constexpr float LINE_UNITS = 2384;
constexpr float ASCENT_UNITS = 1901;
constexpr float UNITS_PER_EM = 2048;

// Positions are scaled and shifted into output pixels with y down, then mapped to clip space with
// y up. With a target 800 high, y 0 becomes 1, y 200 becomes 0.5 and y 800 becomes -1.
const char* VERTEX_SHADER = R"(
attribute vec2 position;
attribute vec4 color;
attribute vec2 uv;
uniform vec2 scale;
uniform vec2 offset;
uniform vec2 target;
varying vec4 vColor;
varying vec2 vUv;
void main() {
    vec2 p = offset + position * scale;
    gl_Position = vec4(p.x / target.x * 2.0 - 1.0, 1.0 - p.y / target.y * 2.0, 0.0, 1.0);
    vColor = color;
    vUv = uv;
}
)";

const char* FRAGMENT_SHADER = R"(
precision mediump float;
uniform sampler2D picture;
varying vec4 vColor;
varying vec2 vUv;
void main() {
    gl_FragColor = texture2D(picture, vUv) * vColor;
}
)";

// The page's measure of a text in the page's DejaVu face.
// clang-format off
EM_JS(double, hw_measure_text, (const char* text, int px, int bold), {
    var ctx = Module.hwTextContext();
    ctx.font = (bold ? "bold " : "") + px + "px HomewardSans";
    return ctx.measureText(UTF8ToString(text)).width;
});

// Rasterises a text white on clear into memory the caller frees; its size in *w and *h.
EM_JS(int, hw_raster_text, (const char* text, int px, int bold, int lineHeight, int ascent,
                            int* w, int* h), {
    var ctx = Module.hwTextContext();
    var s = UTF8ToString(text);
    var font = (bold ? "bold " : "") + px + "px HomewardSans";
    ctx.font = font;
    var width = Math.max(1, Math.ceil(ctx.measureText(s).width));
    var height = Math.max(1, lineHeight);
    var canvas = ctx.canvas;
    if (canvas.width < width || canvas.height < height) {
        // Resizing a canvas clears it and resets its context, which is why the font is set again
        // below. The canvas only grows, so later, smaller texts reuse it.
        canvas.width = Math.max(canvas.width, width);
        canvas.height = Math.max(canvas.height, height);
    }
    ctx.font = font;
    ctx.clearRect(0, 0, width, height);
    ctx.fillStyle = "#ffffff";
    ctx.textBaseline = "alphabetic";
    ctx.fillText(s, 0, ascent);
    var pixels = ctx.getImageData(0, 0, width, height).data;
    var out = _malloc(pixels.length);
    HEAPU8.set(pixels, out);
    HEAP32[w >> 2] = width;
    HEAP32[h >> 2] = height;
    return out;
});
// clang-format on

int LineHeightOf(int px) {
    // Rounded up so that a line's bitmap does not lose its last partial row: 16 px gives 18.625,
    // so 19 rows.
    return static_cast<int>(std::ceil(px * LINE_UNITS / UNITS_PER_EM));
}

int AscentOf(int px) {
    // Rounded up as the line height is: 16 px gives about 14.85, so the baseline lies 15 rows
    // down.
    return static_cast<int>(std::ceil(px * ASCENT_UNITS / UNITS_PER_EM));
}

// Returns the shader's id, or 0 with the compiler's message in error; the failed shader is deleted
// here.
unsigned Compile(GLenum kind, const char* source, std::string& error) {
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char text[512] = {};
        glGetShaderInfoLog(shader, sizeof text, nullptr, text);
        error = std::string("the shader does not compile: ") + text;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// Leaves the new texture bound, so a caller that draws afterwards has to bind the one it wants.
// WebGL 1 samples sizes that are not powers of two only with clamped edges and no mipmaps, so the
// parameters below are needed for pictures and texts of any size.
unsigned MakeTexture(int width, int height, const void* rgba) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return id;
}

}  // namespace

float CanvasMeasure::Width(std::string_view text, bool bold) const {
    if (text.empty()) return 0;
    // The view need not end in a zero byte, which the page's reader relies on, hence the copy.
    // Widths are rounded to whole pixels.
    return static_cast<float>(
        std::lround(hw_measure_text(std::string(text).c_str(), pixelSize_, bold ? 1 : 0)));
}

float CanvasMeasure::LineHeight() const {
    return static_cast<float>(LineHeightOf(pixelSize_));
}

WebPainter::WebPainter(Log* log) : log_(log) {}

// Needs the WebGL context the objects were made on to be current still. Ids that are 0 were never
// created, as when Start was not called or failed early.
WebPainter::~WebPainter() {
    for (auto& [key, e] : textures_) glDeleteTextures(1, &e.id);
    for (auto& [key, e] : texts_) glDeleteTextures(1, &e.id);
    if (white_) glDeleteTextures(1, &white_);
    if (listBuffer_) glDeleteBuffers(1, &listBuffer_);
    if (quadBuffer_) glDeleteBuffers(1, &quadBuffer_);
    if (program_) glDeleteProgram(program_);
}

bool WebPainter::Start(std::string& error) {
    const GLuint vs = Compile(GL_VERTEX_SHADER, VERTEX_SHADER, error);
    if (!vs) return false;
    const GLuint fs = Compile(GL_FRAGMENT_SHADER, FRAGMENT_SHADER, error);
    if (!fs) return false;
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    // Attribute locations take effect only at linking, so they are bound before it. The numbers 0,
    // 1 and 2 must match those in PointAttributes.
    glBindAttribLocation(program_, 0, "position");
    glBindAttribLocation(program_, 1, "color");
    glBindAttribLocation(program_, 2, "uv");
    glLinkProgram(program_);
    // The linked program keeps its attached shaders alive; they go when the program is deleted.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (!ok) {
        error = "the shaders do not link";
        return false;
    }
    glUseProgram(program_);
    scaleAt_ = glGetUniformLocation(program_, "scale");
    offsetAt_ = glGetUniformLocation(program_, "offset");
    outputAt_ = glGetUniformLocation(program_, "target");
    glUniform1i(glGetUniformLocation(program_, "picture"), 0);
    glGenBuffers(1, &listBuffer_);
    glGenBuffers(1, &quadBuffer_);
    const uint32_t white = 0xFFFFFFFFu;
    // Triangles without a texture sample this one white pixel, so their vertex colour comes out
    // unchanged and one shader serves both cases.
    white_ = MakeTexture(1, 1, &white);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    // Straight alpha, as the game's colours are.
    glEnable(GL_BLEND);
    // Alpha has its own factors so that an opaque target stays opaque. Half-transparent paint over
    // alpha 1 gives 0.5 + 1 × 0.5 = 1; with the colour factors it would give 0.75, and the page
    // could show through the canvas.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    return true;
}

// Sets uniforms of the program in use, so glUseProgram has to come first.
void WebPainter::SetTransform(float scale, Vector2 offset) {
    glUniform2f(scaleAt_, scale, scale);
    glUniform2f(offsetAt_, offset.x, offset.y);
}

void WebPainter::UseListBuffer(const draw::DrawList& list) {
    glBindBuffer(GL_ARRAY_BUFFER, listBuffer_);
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(list.vertices.size() * sizeof(draw::Vertex)),
                 list.vertices.data(), GL_STREAM_DRAW);
}

namespace {

// The pointers refer to whichever array buffer is bound at the time of the call, so this has to
// run again after each switch of buffer.
void PointAttributes() {
    const GLsizei stride = sizeof(draw::Vertex);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(draw::Vertex, position)));
    // The four colour bytes starting at r are normalised, so 255 reaches the shader as 1.0.
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(draw::Vertex, r)));
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(draw::Vertex, uv)));
}

}  // namespace

void WebPainter::Draw(const draw::DrawList& list, int outputWidth, int outputHeight) {
    // Counting starts at 1, so a lastUsed of 0 marks a cache entry that was just created.
    ++frame_;
    outputWidth_ = std::max(1, outputWidth);
    outputHeight_ = std::max(1, outputHeight);
    letterbox_ = draw::Letterbox::Fit(list.width, list.height, outputWidth_, outputHeight_);
    glViewport(0, 0, outputWidth_, outputHeight_);
    glUseProgram(program_);
    glUniform2f(outputAt_, static_cast<float>(outputWidth_), static_cast<float>(outputHeight_));

    // glClear obeys the scissor but not the viewport. The first clear therefore runs without a
    // scissor to blacken the whole output, and the second is limited to the letterbox to lay the
    // list's background.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);  // the bars
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    SetClip(std::nullopt);
    const Color bg = list.clearColor;
    glClearColor(bg.r, bg.g, bg.b, 1);
    glClear(GL_COLOR_BUFFER_BIT);

    UseListBuffer(list);
    // Tracks which buffer and transform are set, so that neighbouring commands of the same kind
    // cause no switch. List vertices are in list units and need the letterbox transform; text
    // quads are already in output pixels and use scale 1.
    bool onList = true;
    PointAttributes();
    SetTransform(letterbox_.scale, letterbox_.offset);
    glActiveTexture(GL_TEXTURE0);
    for (const draw::DrawCommand& cmd : list.commands) {
        SetClip(cmd.clip);
        if (cmd.kind == draw::DrawCommand::Kind::Triangles) {
            // An empty range, or one reaching outside the uploaded vertices, is skipped.
            if (cmd.count <= 0 || cmd.first < 0 ||
                cmd.first + cmd.count > static_cast<int>(list.vertices.size())) {
                continue;
            }
            if (!onList) {
                glBindBuffer(GL_ARRAY_BUFFER, listBuffer_);
                PointAttributes();
                SetTransform(letterbox_.scale, letterbox_.offset);
                onList = true;
            }
            // The texture is looked up before binding, as a first use creates it and changes the
            // binding. An unusable texture gives 0 and is painted with the white pixel, leaving
            // the plain vertex colours.
            const unsigned texture = cmd.texture ? TextureFor(cmd.texture) : 0;
            glBindTexture(GL_TEXTURE_2D, texture ? texture : white_);
            glDrawArrays(GL_TRIANGLES, cmd.first, cmd.count);
        } else if (cmd.text >= 0 && cmd.text < static_cast<int>(list.texts.size())) {
            if (onList) {
                glBindBuffer(GL_ARRAY_BUFFER, quadBuffer_);
                PointAttributes();
                SetTransform(1, {0, 0});
                onList = false;
            }
            DrawText(list.texts[cmd.text]);
        }
    }
    glDisable(GL_SCISSOR_TEST);
    // Runs after the last command, since eviction may delete entries that drawing still uses.
    if (frame_ % 30 == 0) Evict();
}

// Draws into a temporary texture through a framebuffer and gives nothing when the list has no size
// or the framebuffer is incomplete. The call counts as a frame for the caches and overwrites the
// letterbox, which the next Draw computes afresh.
std::optional<Texture> WebPainter::Picture(const draw::DrawList& list) {
    if (list.width <= 0 || list.height <= 0) return std::nullopt;
    GLuint target = 0, framebuffer = 0;
    glGenTextures(1, &target);
    glBindTexture(GL_TEXTURE_2D, target);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, list.width, list.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 nullptr);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target, 0);
    std::optional<Texture> picture;
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
        Draw(list, list.width, list.height);
        Texture t;
        t.name = "Screenshot";
        t.width = list.width;
        t.height = list.height;
        t.pixels.resize(static_cast<size_t>(t.width) * t.height);
        glReadPixels(0, 0, t.width, t.height, GL_RGBA, GL_UNSIGNED_BYTE, t.pixels.data());
        // GL's rows run bottom up.
        for (int y = 0; y < t.height / 2; ++y) {
            // Only half the rows are visited, each swapped with its mirror: with 5 rows, 0 and 1
            // trade with 4 and 3, and row 2 stays.
            std::swap_ranges(t.pixels.begin() + static_cast<ptrdiff_t>(y) * t.width,
                             t.pixels.begin() + static_cast<ptrdiff_t>(y + 1) * t.width,
                             t.pixels.begin() + static_cast<ptrdiff_t>(t.height - 1 - y) * t.width);
        }
        // The top byte of each pixel is its alpha, so the picture comes out fully opaque.
        for (uint32_t& p : t.pixels) p |= 0xFF000000u;
        picture = std::move(t);
    } else if (log_) {
        log_->Warning("Screen capture: the browser cannot draw into a picture");
    }
    // Returns drawing to the page's canvas; without this the next frame would not reach it.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteTextures(1, &target);
    return picture;
}

void WebPainter::SetClip(const std::optional<Rect>& clip) {
    // Without a clip the whole letterbox is the limit; with one, the part of it inside the
    // letterbox, so nothing is painted over the bars.
    Rect r = letterbox_.OutputRect();
    if (clip) {
        const Vector2 a = letterbox_.ToOutput({clip->x, clip->y});
        r = draw::Intersect(
            r, {a.x, a.y, clip->width * letterbox_.scale, clip->height * letterbox_.scale});
    }
    // Edges are rounded outwards so that partly covered pixels are kept.
    const int x0 = static_cast<int>(std::floor(r.x));
    const int y0 = static_cast<int>(std::floor(r.y));
    const int x1 = static_cast<int>(std::ceil(r.x + r.width));
    const int y1 = static_cast<int>(std::ceil(r.y + r.height));
    // The scissor counts from the bottom. With an output 600 high, a clip from y 100 to 150 starts
    // at 450 and is 50 high. Negative sizes are a GL error, so an empty overlap becomes 0.
    glScissor(x0, outputHeight_ - y1, std::max(0, x1 - x0), std::max(0, y1 - y0));
}

// Finds or uploads the texture under its address. Pixels are uploaded only when the entry is made,
// so changing them in place later does not show while the entry lives.
unsigned WebPainter::TextureFor(const TexturePtr& texture) {
    if (!texture || texture->width <= 0 || texture->height <= 0 ||
        texture->pixels.size() < static_cast<size_t>(texture->width) * texture->height) {
        return 0;
    }
    TextureEntry& e = textures_[texture.get()];
    // The weak pointer tells a living texture from a new one that was allocated at the same
    // address.
    if (e.id && e.source.lock() != texture) {
        glDeleteTextures(1, &e.id);  // the address now belongs to another texture
        e.id = 0;
    }
    if (!e.id) {
        e.source = texture;
        e.id = MakeTexture(texture->width, texture->height, texture->pixels.data());
    }
    e.lastUsed = frame_;
    return e.id;
}

const WebPainter::TextEntry* WebPainter::RenderedText(const std::string& text, int pixelSize,
                                                      bool bold) {
    std::string key = text;
    // The zero byte keeps text and size apart. Without it, "Go1" at size 2 and "Go" at size 12
    // would share a key. Colour is not part of the key, because the bitmap is white and is tinted
    // when drawn.
    key += '\0';
    key += std::to_string(pixelSize);
    key += bold ? 'b' : 'r';
    auto it = texts_.find(key);
    if (it == texts_.end()) {
        TextEntry e;
        int w = 0, h = 0;
        auto* rgba = reinterpret_cast<uint8_t*>(
            hw_raster_text(text.c_str(), pixelSize, bold ? 1 : 0, LineHeightOf(pixelSize),
                           AscentOf(pixelSize), &w, &h));
        if (!rgba) return nullptr;
        e.id = MakeTexture(w, h, rgba);
        e.width = w;
        e.height = h;
        std::free(rgba);
        it = texts_.emplace(std::move(key), e).first;
    }
    it->second.lastUsed = frame_;
    // The pointer survives later insertions into the map, but not the entry's eviction.
    return &it->second;
}

// Expects Draw to have bound the quad buffer and set the pixel transform, as the vertices below
// are uploaded to the bound buffer in output pixels.
void WebPainter::DrawText(const draw::TextItem& item) {
    // Text is rasterised at its final size instead of being stretched: size 20 at scale 1.5 is
    // drawn at 30 px. The limits keep the font and its bitmap within a workable range.
    const int px =
        std::clamp(static_cast<int>(std::lround(item.pixelSize * letterbox_.scale)), 1, 512);
    const Vector2 origin = letterbox_.ToOutput({item.rect.x, item.rect.y});
    const float w = item.rect.width * letterbox_.scale;
    const float h = item.rect.height * letterbox_.scale;

    // Lay the text out once for as long as it and its box stay the same.
    LayoutEntry& layout = layouts_[draw::LayoutKey(item.runs, px, w, h, item.alignment)];
    if (layout.lastUsed == 0) {
        // Laid out from 0, 0, with the box's place added when drawing, so a text that only moves
        // keeps its layout.
        layout.runs = draw::LayoutText(item.runs, {0, 0, w, h}, item.alignment, CanvasMeasure(px));
    }
    layout.lastUsed = frame_;

    draw::Vertex corner;
    draw::SetVertexColor(corner, item.color);
    for (const draw::PlacedRun& run : layout.runs) {
        // Runs that are empty or only spaces have nothing to show and get no texture.
        if (run.text.find_first_not_of(' ') == std::string::npos) continue;
        const TextEntry* t = RenderedText(run.text, px, run.bold);
        if (!t) continue;
        // Whole-pixel corners put each texel of the bitmap on exactly one output pixel, which
        // keeps the glyphs sharp.
        const float x0 = std::round(origin.x + run.position.x);
        const float y0 = std::round(origin.y + run.position.y);
        const float x1 = x0 + static_cast<float>(t->width);
        const float y1 = y0 + static_cast<float>(t->height);
        const auto at = [&corner](float x, float y, float u, float v) {
            draw::Vertex p = corner;
            p.position = {x, y};
            p.uv = {u, v};
            return p;
        };
        // Two triangles share the diagonal from top left to bottom right; v is 0 at the top
        // because the bitmap's first row is its top one.
        quad_ = {at(x0, y0, 0, 0), at(x1, y0, 1, 0), at(x1, y1, 1, 1),
                 at(x0, y0, 0, 0), at(x1, y1, 1, 1), at(x0, y1, 0, 1)};
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quad_.size() * sizeof(draw::Vertex)),
                     quad_.data(), GL_STREAM_DRAW);
        glBindTexture(GL_TEXTURE_2D, t->id);
        glDrawArrays(GL_TRIANGLES, 0, 6);
    }
}

void WebPainter::Evict() {
    // At frame 150 the limit is 30: an entry last used in frame 29 goes, one from frame 30 stays.
    // As this runs every 30 frames, an entry can outlive the limit by up to 29 frames.
    const int64_t before = frame_ - KEEP_FRAMES;
    std::erase_if(textures_, [&](auto& e) {
        // A texture whose source has been destroyed goes at once, however recently it was drawn.
        if (e.second.lastUsed >= before && !e.second.source.expired()) return false;
        glDeleteTextures(1, &e.second.id);
        return true;
    });
    std::erase_if(texts_, [&](auto& e) {
        if (e.second.lastUsed >= before) return false;
        glDeleteTextures(1, &e.second.id);
        return true;
    });
    // Layouts own no GL objects, so erasing the entry is enough.
    std::erase_if(layouts_, [&](auto& e) { return e.second.lastUsed < before; });
}

}  // namespace platform::web
