// Feedback: parses the feedback buffer's point, line and polygon tokens.
#include "Feedback.h"

#include <GL/glew.h>

namespace
{
const GLsizei viewportSize = 1000;

// Every vertex of the primitives draw emits in the feedback type given,
// its floats from the window position on; the position is turned back
// into eye coordinates.
std::vector<std::vector<GLfloat>> capture(const std::function<void()>& draw, float extent, bool keepModelview,
                                          GLenum type, int vertexFloats)
{
    std::vector<GLfloat> buffer(4 << 20);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    glViewport(0, 0, viewportSize, viewportSize);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(-extent, extent, -extent, extent, -extent, extent);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    if (!keepModelview)
        glLoadIdentity();

    // Every face counts, whichever way it turns to this projection.
    glPushAttrib(GL_ENABLE_BIT);
    glDisable(GL_CULL_FACE);
    glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), type, buffer.data());
    glRenderMode(GL_FEEDBACK);
    draw();
    const GLint count = glRenderMode(GL_RENDER);
    glPopAttrib();

    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);

    // Window coordinates back to eye coordinates: x, y over the viewport,
    // depth over [0, 1] with glOrtho's z flip.
    std::vector<std::vector<GLfloat>> points;
    for (GLint i = 0; i < count;)
    {
        const GLint token = static_cast<GLint>(buffer[static_cast<std::size_t>(i++)]);
        GLint vertices = 0;
        if (token == GL_POLYGON_TOKEN)
            vertices = static_cast<GLint>(buffer[static_cast<std::size_t>(i++)]);
        else if (token == GL_POINT_TOKEN || token == GL_BITMAP_TOKEN || token == GL_DRAW_PIXEL_TOKEN ||
                 token == GL_COPY_PIXEL_TOKEN)
            vertices = 1;
        else if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN)
            vertices = 2;
        else if (token == GL_PASS_THROUGH_TOKEN)
        {
            ++i;
            continue;
        }
        for (GLint v = 0; v < vertices; ++v, i += vertexFloats)
        {
            const GLfloat* at = &buffer[static_cast<std::size_t>(i)];
            std::vector<GLfloat> vertex(at, at + vertexFloats);
            vertex[0] = (at[0] / viewportSize * 2.0f - 1.0f) * extent;
            vertex[1] = (at[1] / viewportSize * 2.0f - 1.0f) * extent;
            vertex[2] = -(at[2] * 2.0f - 1.0f) * extent;
            points.push_back(vertex);
        }
    }
    return points;
}
} // namespace

std::vector<Point> captureVertices(const std::function<void()>& draw, float extent, bool keepModelview)
{
    std::vector<Point> points;
    for (const std::vector<GLfloat>& v : capture(draw, extent, keepModelview, GL_3D, 3))
        points.push_back(Point{v[0], v[1], v[2]});
    return points;
}

std::vector<TexturedPoint> captureTexturedVertices(const std::function<void()>& draw, float extent,
                                                   bool keepModelview)
{
    // GL_3D_COLOR_TEXTURE: position, four colour, four texture.
    std::vector<TexturedPoint> points;
    for (const std::vector<GLfloat>& v : capture(draw, extent, keepModelview, GL_3D_COLOR_TEXTURE, 11))
        points.push_back(TexturedPoint{Point{v[0], v[1], v[2]}, v[7], v[8]});
    return points;
}

Point centroid(const std::vector<Point>& points)
{
    Point sum = {0.0f, 0.0f, 0.0f};
    for (const Point& p : points)
        for (int k = 0; k < 3; ++k)
            sum[static_cast<std::size_t>(k)] += p[static_cast<std::size_t>(k)];
    // An empty list keeps the zero sum, with no division by zero.
    if (!points.empty())
        for (float& s : sum)
            s /= static_cast<float>(points.size());
    return sum;
}
