// TextRenderer: lines of text in window pixels. DejaVu Sans through
// FreeType, rasterised once into a texture at a size that follows the
// window; freeglut's bitmap Helvetica when no font file can be read.
//
// Text is UTF-8; the Latin-1 range is drawn (enough for "×", "·", "¼"),
// anything beyond as "?".
#pragma once

#include <GL/glew.h>

#include <string>
#include <vector>

class TextRenderer
{
public:
    // The places the usual distributions keep DejaVu Sans.
    static std::vector<std::string> defaultFontFiles();

    // Font files tried in order, the first readable one is used.
    explicit TextRenderer(std::vector<std::string> fontFiles = defaultFontFiles());

    // Glyphs for text pixelHeight pixels tall; nothing to do when they
    // exist. The font file is read on the first call only. Needs the GL context, and changes the unpack alignment and the
    // texture bound to the active unit, which the caller restores.
    void prepare(int pixelHeight);
    bool usesFontFile() const { return fromFile; }

    int lineHeight() const { return lineHeightPx; }
    int ascent() const { return ascentPx; }
    int descent() const { return descentPx; } // below the baseline, positive
    int width(const std::string& utf8) const;

    // Everything between begin and end goes out as one batch: text with its
    // baseline from (x, y) and solid rectangles, window pixels from the
    // bottom left, each in the colour set before it (glColor may be called
    // in between). Expects a window-pixel projection, blending, and for the
    // bitmap font no texture enabled.
    void begin() const;
    void text(int x, int y, const std::string& utf8) const;
    void rect(int x, int y, int width, int height) const;
    void end() const;

private:
    struct Glyph
    {
        int advance = 0;
        int left = 0;
        int top = 0;
        int width = 0;
        int height = 0;
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    };

    bool rasterise(const std::vector<unsigned char>& bytes, int pixelHeight);
    void useBitmapFont(int pixelHeight);
    const Glyph& glyph(unsigned int codePoint) const;

    std::vector<std::string> files;
    std::vector<unsigned char> fontBytes; // the font file in use, read once
    int preparedHeight = 0;
    bool fromFile = false;
    void* bitmapFont = nullptr;
    GLuint atlas = 0;
    std::vector<Glyph> glyphs; // by Latin-1 code point
    int lineHeightPx = 0;
    int ascentPx = 0;
    int descentPx = 0;
};
