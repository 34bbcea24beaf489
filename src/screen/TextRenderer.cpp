// TextRenderer: a glyph atlas made with FreeType, drawn as textured quads
// on whole pixels; or freeglut's bitmap font.
#include "screen/TextRenderer.h"

#include "platform/FileBytes.h"

#include <GL/freeglut.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>

namespace
{
// Glyph tables are indexed directly by Latin-1 code, so codeCount is the table's size, not the
// number of glyphs, and the entries below firstCode stay blank apart from the one at solidCode.
const unsigned int firstCode = 32;
const unsigned int codeCount = 256;
const unsigned int unknownCode = '?';
const unsigned int solidCode = 0; // never drawn as text
const int atlasWidth = 1024;
const int glyphGap = 1; // keeps neighbours out of each other's samples
// Larger than any font we would draw with (DejaVu Sans is under 1 MB; the
// largest font families run to some tens of megabytes).
const std::size_t maxFontFileBytes = std::size_t(64) << 20;

// Leaves out the control codes, 0 to 31 and 127 to 159. rasterise and glyph must share this test:
// a code skipped when the atlas is made has to be replaced when text is measured or drawn.
bool drawable(unsigned int code)
{
    return (code >= firstCode && code < 127) || (code >= 160 && code < codeCount);
}

// Latin-1 code points of a UTF-8 string; anything outside it becomes '?'.
std::vector<unsigned int> latin1(const std::string& utf8)
{
    std::vector<unsigned int> codes;
    for (std::size_t i = 0; i < utf8.size(); ++i)
    {
        const unsigned char byte = static_cast<unsigned char>(utf8[i]);
        if (byte < 0x80)
        {
            codes.push_back(byte);
            continue;
        }
        // Two-byte sequences starting C2 or C3 are U+0080 to U+00FF.
        if ((byte == 0xC2 || byte == 0xC3) && i + 1 < utf8.size() &&
            (static_cast<unsigned char>(utf8[i + 1]) & 0xC0) == 0x80)
        {
            // The lead byte gives the top two bits and the second byte the lower six: C3 A9
            // becomes 192 + 41 = 233, "é".
            codes.push_back(((byte & 0x03u) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu));
            ++i;
            continue;
        }
        // Swallows the rest of a longer sequence so that it yields one mark, not one per byte: the
        // three bytes E2 82 AC of "€" give a single "?". A lead byte with nothing valid behind it
        // also gives one, and the next character is kept.
        while (i + 1 < utf8.size() && (static_cast<unsigned char>(utf8[i + 1]) & 0xC0) == 0x80)
            ++i;
        codes.push_back(unknownCode);
    }
    return codes;
}

// FreeType measures in 64ths of a pixel; adding 32 before the shift rounds to the nearest whole
// one. 95 gives 1 and 96 gives 2.
int roundedPixels(FT_Pos value)
{
    return static_cast<int>((value + 32) >> 6);
}
} // namespace

std::vector<std::string> TextRenderer::defaultFontFiles()
{
    return {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
            "/usr/share/fonts/TTF/DejaVuSans.ttf",
            "/usr/share/fonts/dejavu/DejaVuSans.ttf",
            "/usr/share/fonts/dejavu-sans-fonts/DejaVuSans.ttf",
            "/usr/local/share/fonts/DejaVuSans.ttf"};
}

// Touches neither the font files nor OpenGL, so an object can be made before the context exists.
// Until prepare has run, widths are 0 and text draws nothing.
TextRenderer::TextRenderer(std::vector<std::string> fontFiles) : files(std::move(fontFiles)) {}

void TextRenderer::prepare(int pixelHeight)
{
    pixelHeight = std::max(pixelHeight, 6);
    if (pixelHeight == preparedHeight)
        return;
    // Set before the outcome is known, so a height that ended in the bitmap font is not tried
    // again each frame; only a different height starts another attempt.
    preparedHeight = pixelHeight;
    // The font file is read once; a new size is made from the same bytes.
    if (!fontBytes.empty() && rasterise(fontBytes, pixelHeight))
        return;
    for (const std::string& file : files)
    {
        // Read the way every other file is, so nothing at a font's path
        // can stall the frame.
        std::vector<unsigned char> bytes;
        // A file that reads but is no usable font counts as a miss too, and the next one is tried.
        // The bytes are kept only after they have made an atlas.
        if (GE::FileBytes::read(file.c_str(), maxFontFileBytes, bytes) &&
            rasterise(bytes, pixelHeight))
        {
            fontBytes = std::move(bytes);
            return;
        }
    }
    fontBytes.clear();
    useBitmapFont(pixelHeight);
}

// Builds metrics, glyph table and texture for one size. The false returns all come before any
// member is changed, so a failure leaves the previous size intact. FreeType does not copy the font
// data, so bytes must outlive the face, which is released before packing starts.
bool TextRenderer::rasterise(const std::vector<unsigned char>& bytes, int pixelHeight)
{
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        return false;
    FT_Face face = nullptr;
    if (FT_New_Memory_Face(library, bytes.data(), static_cast<FT_Long>(bytes.size()), 0, &face) !=
            0 ||
        FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelHeight)) != 0)
    {
        if (face != nullptr)
            FT_Done_Face(face);
        FT_Done_FreeType(library);
        return false;
    }

    // Every glyph rendered once into its own bitmap, then packed in rows.
    struct Bitmap
    {
        unsigned int code;
        int width, height;
        std::vector<unsigned char> coverage;
    };
    std::vector<Glyph> made(codeCount);
    std::vector<Bitmap> bitmaps;
    for (unsigned int code = firstCode; code < codeCount; ++code)
    {
        // A character that fails to load keeps its zeroed entry: it draws an empty quad and moves
        // the pen by nothing, while the rest of the font stays usable.
        if (!drawable(code) || FT_Load_Char(face, code, FT_LOAD_RENDER) != 0)
            continue;
        const FT_GlyphSlot slot = face->glyph;
        Glyph& g = made[code];
        g.advance = roundedPixels(slot->advance.x);
        g.left = slot->bitmap_left;
        g.top = slot->bitmap_top;
        g.width = static_cast<int>(slot->bitmap.width);
        g.height = static_cast<int>(slot->bitmap.rows);
        Bitmap bitmap = {code, g.width, g.height, {}};
        for (int row = 0; row < g.height; ++row)
        {
            // Rows in FreeType's buffer lie pitch bytes apart, which can exceed the width, so they
            // are copied one by one into a tight block. The copy is needed because the next
            // FT_Load_Char reuses the slot.
            const unsigned char* line = slot->bitmap.buffer + row * slot->bitmap.pitch;
            bitmap.coverage.insert(bitmap.coverage.end(), line, line + g.width);
        }
        bitmaps.push_back(std::move(bitmap));
    }
    // A solid block first: panels are drawn from its middle texel, so text
    // and panels go out in one batch with the atlas bound.
    bitmaps.insert(bitmaps.begin(), Bitmap{solidCode, 3, 3, std::vector<unsigned char>(9, 255)});
    lineHeightPx = roundedPixels(face->size->metrics.height);
    ascentPx = roundedPixels(face->size->metrics.ascender);
    // FreeType gives the descender as a negative distance below the baseline; the sign is turned
    // to match descent().
    descentPx = -roundedPixels(face->size->metrics.descender);
    FT_Done_Face(face);
    FT_Done_FreeType(library);

    int x = glyphGap;
    int y = glyphGap;
    int rowHeight = 0;
    for (const Bitmap& bitmap : bitmaps)
    {
        // Starts a new row when the glyph and its gap would cross the right edge. A glyph 10 wide
        // still fits at x = 1013, since 1013 + 10 + 1 = 1024, but wraps at 1014.
        if (x + bitmap.width + glyphGap > atlasWidth)
        {
            x = glyphGap;
            y += rowHeight + glyphGap;
            rowHeight = 0;
        }
        Glyph& g = made[bitmap.code];
        // Holds texel positions for now, because the atlas height needed to scale them is known
        // only after all glyphs are placed. The copying loop below reads them back and turns them
        // into 0 to 1 coordinates.
        g.u0 = static_cast<float>(x);
        g.v0 = static_cast<float>(y);
        x += bitmap.width + glyphGap;
        rowHeight = std::max(rowHeight, bitmap.height);
    }
    int atlasHeight = 1;
    // Rounds up to a power of two: 77 rows in use give a height of 128.
    while (atlasHeight < y + rowHeight + glyphGap)
        atlasHeight *= 2;

    std::vector<unsigned char> pixels(static_cast<std::size_t>(atlasWidth) * static_cast<std::size_t>(atlasHeight), 0);
    for (const Bitmap& bitmap : bitmaps)
    {
        Glyph& g = made[bitmap.code];
        const int left = static_cast<int>(g.u0);
        const int top = static_cast<int>(g.v0);
        for (int row = 0; row < bitmap.height; ++row)
            std::copy_n(bitmap.coverage.begin() + row * bitmap.width, bitmap.width,
                        pixels.begin() + (top + row) * atlasWidth + left);
        g.u0 = static_cast<float>(left) / atlasWidth;
        g.v0 = static_cast<float>(top) / static_cast<float>(atlasHeight);
        g.u1 = static_cast<float>(left + bitmap.width) / atlasWidth;
        g.v1 = static_cast<float>(top + bitmap.height) / static_cast<float>(atlasHeight);
    }

    // The texture name is made once and refilled for each later size, so resizing does not pile up
    // textures.
    if (atlas == 0)
        glGenTextures(1, &atlas);
    glBindTexture(GL_TEXTURE_2D, atlas);
    // Whole-pixel quads sample texel centres exactly.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Only coverage is stored, as alpha. With OpenGL's default modulate mode the colour comes from
    // glColor, which lets one atlas serve text and panels of any colour.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA8, atlasWidth, atlasHeight, 0, GL_ALPHA,
                 GL_UNSIGNED_BYTE, pixels.data());
    glBindTexture(GL_TEXTURE_2D, 0);

    glyphs = std::move(made);
    fromFile = true;
    bitmapFont = nullptr;
    return true;
}

void TextRenderer::useBitmapFont(int pixelHeight)
{
    fromFile = false;
    // Only two sizes are used here, so heights below 16 take the smaller and all others the
    // larger; the text does not scale further.
    bitmapFont = pixelHeight < 16 ? GLUT_BITMAP_HELVETICA_12 : GLUT_BITMAP_HELVETICA_18;
    lineHeightPx = glutBitmapHeight(bitmapFont);
    // GLUT reports only a total height, so the ascent is set by hand for each font and the descent
    // is what remains.
    ascentPx = bitmapFont == GLUT_BITMAP_HELVETICA_12 ? 11 : 16;
    descentPx = lineHeightPx - ascentPx;
}

// Needs a filled table, so callers check fromFile first. Code 0 is not drawable, so a zero byte in
// a string shows "?" and not the solid block.
const TextRenderer::Glyph& TextRenderer::glyph(unsigned int code) const
{
    if (code >= glyphs.size() || !drawable(code))
        code = unknownCode;
    return glyphs[code];
}

// Adds up the same codes and advances that text steps through, so the result is how far the pen
// moves, which can differ slightly from the inked width.
int TextRenderer::width(const std::string& utf8) const
{
    int total = 0;
    for (unsigned int code : latin1(utf8))
    {
        if (fromFile)
            total += glyph(code).advance;
        else if (bitmapFont != nullptr)
            total += glutBitmapWidth(bitmapFont, static_cast<int>(code));
    }
    return total;
}

void TextRenderer::begin() const
{
    // The bitmap font opens no batch, because glRecti and glRasterPos are not allowed between
    // glBegin and glEnd.
    if (!fromFile)
        return;
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, atlas);
    glBegin(GL_QUADS);
}

void TextRenderer::end() const
{
    if (!fromFile)
        return;
    glEnd();
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_2D);
}

void TextRenderer::rect(int x, int y, int width, int height) const
{
    if (!fromFile)
    {
        glRecti(x, y, x + width, y + height);
        return;
    }
    const Glyph& solid = glyphs[solidCode];
    // The block spans texels 1 to 4, so the midpoint is 2.5, the centre of its middle texel. All
    // four corners use this point, which makes the fill fully opaque whatever the rectangle's
    // size.
    const float u = (solid.u0 + solid.u1) / 2.0f;
    const float v = (solid.v0 + solid.v1) / 2.0f;
    const float left = static_cast<float>(x);
    const float bottom = static_cast<float>(y);
    const float right = static_cast<float>(x + width);
    const float top = static_cast<float>(y + height);
    glTexCoord2f(u, v);
    glVertex2f(left, bottom);
    glVertex2f(right, bottom);
    glVertex2f(right, top);
    glVertex2f(left, top);
}

void TextRenderer::text(int x, int y, const std::string& utf8) const
{
    const std::vector<unsigned int> codes = latin1(utf8);
    if (!fromFile)
    {
        if (bitmapFont == nullptr)
            return;
        glRasterPos2i(x, y);
        for (unsigned int code : codes)
            glutBitmapCharacter(bitmapFont, static_cast<int>(code));
        return;
    }
    for (unsigned int code : codes)
    {
        const Glyph& g = glyph(code);
        const float left = static_cast<float>(x + g.left);
        // top is the glyph's height above the baseline. With y = 100, a top of 9 and a height of
        // 12, the quad runs from 109 down to 97, three pixels below the baseline.
        const float top = static_cast<float>(y + g.top);
        const float right = left + static_cast<float>(g.width);
        const float bottom = top - static_cast<float>(g.height);
        // Atlas rows run downwards while window y grows upwards, so the lower corners take v1 and
        // the upper ones v0.
        glTexCoord2f(g.u0, g.v1);
        glVertex2f(left, bottom);
        glTexCoord2f(g.u1, g.v1);
        glVertex2f(right, bottom);
        glTexCoord2f(g.u1, g.v0);
        glVertex2f(right, top);
        glTexCoord2f(g.u0, g.v0);
        glVertex2f(left, top);
        x += g.advance;
    }
}
