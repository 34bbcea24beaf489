// GlState: glGet and glIsEnabled over a table, and one read of the pixels.
#include "GlState.h"

std::vector<std::vector<float>> captureItems(const StateItem* items, std::size_t count)
{
    std::vector<std::vector<float>> state;
    for (std::size_t i = 0; i < count; ++i)
    {
        const StateItem& item = items[i];
        std::vector<float> values(item.count == 0 ? 1 : static_cast<std::size_t>(item.count));
        if (item.count == 0)
            values[0] = glIsEnabled(item.pname) ? 1.0f : 0.0f;
        else
            glGetFloatv(item.pname, values.data());
        state.push_back(values);
    }
    return state;
}

std::vector<unsigned char> backBufferPixels(int width, int height)
{
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height * 3);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    return pixels;
}
