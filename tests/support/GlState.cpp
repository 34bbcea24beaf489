// GlState: glGet and glIsEnabled over a table, and one read of the pixels.
#include "GlState.h"

namespace
{
// Reads GL state into plain float vectors, so that two captures can be compared with one ==. The
// table fixes the order: its 30 entries come first, then one entry for each texture unit, and the
// name lookup follows the same order to say which entry differed. A new row in the table is
// therefore captured and named without further change, and captures must be compared by position.
const StateItem borrowedItems[] = {
    {"program", GL_CURRENT_PROGRAM, 1},
    {"active texture", GL_ACTIVE_TEXTURE, 1},
    {"matrix mode", GL_MATRIX_MODE, 1},
    {"modelview", GL_MODELVIEW_MATRIX, 16},
    {"projection", GL_PROJECTION_MATRIX, 16},
    {"viewport", GL_VIEWPORT, 4},
    {"depth range", GL_DEPTH_RANGE, 2},
    {"framebuffer", GL_FRAMEBUFFER_BINDING_EXT, 1},
    {"read framebuffer", GL_READ_FRAMEBUFFER_BINDING_EXT, 1},
    {"read buffer", GL_READ_BUFFER, 1},
    {"colour", GL_CURRENT_COLOR, 4},
    {"colour mask", GL_COLOR_WRITEMASK, 4},
    {"raster position", GL_CURRENT_RASTER_POSITION, 4},
    {"pixel zoom x", GL_ZOOM_X, 1},
    {"pixel zoom y", GL_ZOOM_Y, 1},
    {"unpack alignment", GL_UNPACK_ALIGNMENT, 1},
    {"pack alignment", GL_PACK_ALIGNMENT, 1},
    {"blend", GL_BLEND, 0},
    {"blend source", GL_BLEND_SRC, 1},
    {"blend destination", GL_BLEND_DST, 1},
    {"depth test", GL_DEPTH_TEST, 0},
    {"depth function", GL_DEPTH_FUNC, 1},
    {"depth writes", GL_DEPTH_WRITEMASK, 1},
    {"cull face", GL_CULL_FACE, 0},
    {"lighting", GL_LIGHTING, 0},
    {"line smooth", GL_LINE_SMOOTH, 0},
    {"line smooth hint", GL_LINE_SMOOTH_HINT, 1},
    {"line width", GL_LINE_WIDTH, 1},
    {"point size", GL_POINT_SIZE, 1},
    {"vertex colour clamp", GL_CLAMP_VERTEX_COLOR_ARB, 1},
};
const std::size_t borrowedCount = sizeof(borrowedItems) / sizeof(borrowedItems[0]);
const GLenum textureUnits[] = {GL_TEXTURE0, GL_TEXTURE1};
} // namespace

std::vector<std::vector<float>> captureItems(const StateItem* items, std::size_t count)
{
    std::vector<std::vector<float>> state;
    for (std::size_t i = 0; i < count; ++i)
    {
        const StateItem& item = items[i];
        // A count of 0 marks an enable flag, which still takes one slot holding 1 or 0. Otherwise
        // the count must cover all the values GL returns for that name, 16 for a matrix, or
        // glGetFloatv would write past the vector.
        std::vector<float> values(item.count == 0 ? 1 : static_cast<std::size_t>(item.count));
        if (item.count == 0)
            values[0] = glIsEnabled(item.pname) ? 1.0f : 0.0f;
        else
            glGetFloatv(item.pname, values.data());
        state.push_back(values);
    }
    return state;
}

std::vector<std::vector<float>> captureBorrowedState()
{
    std::vector<std::vector<float>> state = captureItems(borrowedItems, borrowedCount);
    GLint active = 0;
    // Texture state belongs to the active unit, so the loop has to switch units; the caller's unit
    // is noted here and put back afterwards, which keeps the capture from changing what it
    // measures.
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    for (GLenum unit : textureUnits)
    {
        glActiveTexture(unit);
        GLint binding = 0;
        GLint mode = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &binding);
        glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &mode);
        state.push_back({static_cast<float>(binding), glIsEnabled(GL_TEXTURE_2D) ? 1.0f : 0.0f,
                         static_cast<float>(mode)});
    }
    glActiveTexture(static_cast<GLenum>(active));
    return state;
}

std::string borrowedStateName(std::size_t index)
{
    if (index < borrowedCount)
        return borrowedItems[index].name;
    // Index 30 is texture unit 0 and index 31 is unit 1.
    return "texture unit " + std::to_string(index - borrowedCount) +
           " (binding, 2D enable, environment mode)";
}

std::vector<unsigned char> backBufferPixels(int width, int height)
{
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height * 3);
    glReadBuffer(GL_BACK);
    // Packs rows without padding, as the buffer expects: at alignment 4 a width of 5 would take 16
    // bytes a row instead of 15.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    return pixels;
}
