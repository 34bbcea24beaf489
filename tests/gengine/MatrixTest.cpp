// Matrix and GE::Object's rotate/translate, checked against the matrices
// OpenGL itself builds with glRotatef/glTranslatef.
#include "gengine/matrix.h"
#include "gengine/objects/Object.h"

#include "GlContext.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <sstream>

namespace
{
// A concrete object: rotate and translate use nothing of it.
class Probe : public GE::Object
{
public:
    void draw() override {}
    void update() override {}
    void getPosition(float&, float&, float&) override {}
    void init() override {}
};

// Column 3 is where a 4x4 transform keeps its translation. The bottom entry gets no tolerance
// argument because rotations and translations must leave it at 1.
void expectColumn3(Matrix& m, float x, float y, float z, float tolerance = 1e-4f)
{
    EXPECT_NEAR(m[0][3], x, tolerance);
    EXPECT_NEAR(m[1][3], y, tolerance);
    EXPECT_NEAR(m[2][3], z, tolerance);
    EXPECT_FLOAT_EQ(m[3][3], 1.0f);
}

TEST(Matrix, ConstructsIdentityPatternAlsoWhenNotSquare)
{
    Matrix square(4, 4);
    for (unsigned i = 0; i < 4; ++i)
        for (unsigned j = 0; j < 4; ++j)
            EXPECT_EQ(square[i][j], i == j ? 1.0f : 0.0f);

    // With two rows and three columns the last column has no diagonal element, so it stays zero in
    // both rows.
    Matrix wide(2, 3);
    EXPECT_EQ(wide.getRow(0), (std::vector<float>{1, 0, 0}));
    EXPECT_EQ(wide.getRow(1), (std::vector<float>{0, 1, 0}));
    EXPECT_EQ(wide.getRows(), 2u);
    EXPECT_EQ(wide.getCols(), 3u);
}

TEST(Matrix, MultiplyIsThisTimesOtherInPlace)
{
    Probe probe;
    Matrix a(4, 4);
    probe.rotate(a, 90.0f, 0, 1, 0);
    // The copy must own its elements. If it shared storage with the matrix, the comparison after
    // the multiplication would compare the result with itself.
    Matrix before = a;
    EXPECT_TRUE(a.multiply(Matrix(4, 4)));
    EXPECT_TRUE(a.equals(&before)) << "identity leaves it unchanged";

    // A pure translation shows the order of the product: B x A would leave column 3 at (10, 0, 0),
    // so only A x B passes.
    Matrix b(4, 4);
    b[0][3] = 10.0f;
    a.multiply(b);
    // A x B: the translation is rotated by A, so (10, 0, 0) turns to (0, 0, -10).
    expectColumn3(a, 0.0f, 0.0f, -10.0f);
}

TEST(Matrix, TransposeTwiceRestoresAndEqualsChecksShape)
{
    Matrix m(4, 4);
    for (unsigned i = 0; i < 4; ++i)
        for (unsigned j = 0; j < 4; ++j)
            m[i][j] = static_cast<float>(i * 4 + j);
    // The elements are 0 to 15 with no repeats, so a misplaced one shows. Element [1][0] is 4 and
    // must arrive at [0][1].
    Matrix copy = m;
    m.transpose();
    EXPECT_EQ(m[0][1], 4.0f);
    EXPECT_EQ(m[1][0], 1.0f);
    m.transpose();
    EXPECT_TRUE(m.equals(&copy));
    EXPECT_FALSE(m.equals(nullptr));
    Matrix other(4, 3);
    EXPECT_FALSE(m.equals(&other));
    copy[2][2] = -1.0f;
    EXPECT_FALSE(m.equals(&copy));

    // The array belongs to the caller, hence the delete[]. Index 6 is row 1, column 2 (1 * 4 + 2),
    // which holds 6 again after the second transpose; column by column it would be 9.
    float* array = m.toArray();
    EXPECT_EQ(array[6], 6.0f) << "row by row";
    delete[] array;
}

TEST(Matrix, PrintWritesRowsWithTrailingBlanks)
{
    std::ostringstream captured;
    // The buffer is swapped back before the check because the stream outlives the local one, and
    // would otherwise keep a pointer to a destroyed buffer.
    std::streambuf* old = std::cout.rdbuf(captured.rdbuf());
    Matrix(2, 2).print();
    std::cout.rdbuf(old);
    EXPECT_EQ(captured.str(), "\n1 0 \n0 1 \n");
}

TEST(Matrix, RowIndexOutOfRangeIsAnAssertionOfTheMatrixFile)
{
    // Index 4 is the first one past the end. The const reference picks the const operator, so both
    // overloads and getRow are covered; a death test runs its statement in a child process, so
    // this one carries on.
    Matrix m(4, 4);
    const Matrix& constant = m;
    // The assertion names the file and line it stands in, then its test.
    const char* const report = "src/gengine/matrix\\.cpp:[0-9]+:.*index < rows";
    EXPECT_DEATH(m[4], report);
    EXPECT_DEATH(constant[4], report);
    EXPECT_DEATH(m.getRow(4), report);
}

TEST(ObjectTransforms, PartCases)
{
    Probe probe;
    Matrix m(4, 4);
    probe.rotate(m, 0.0f, 0, 1, 0);
    Matrix identity(4, 4);
    EXPECT_TRUE(m.equals(&identity));

    Matrix a(4, 4), b(4, 4);
    probe.rotate(a, 33.0f, 0, 2, 0);
    probe.rotate(b, 33.0f, 0, 1, 0);
    EXPECT_TRUE(a.equals(&b)) << "the axis is normalised";

    // Translations add up: 1 + 4, 2 + 5 and 3 + 6. Small whole numbers are exact in a float, so
    // the tolerance can be zero.
    Matrix t(4, 4);
    probe.translate(t, 1, 2, 3);
    probe.translate(t, 4, 5, 6);
    expectColumn3(t, 5, 7, 9, 0.0f);

    // Rotating first and then moving out along x puts the body on a circle: 152 * cos 30 is about
    // 131.6 and -152 * sin 30 is -76. The larger distance is why the tolerance is wider here.
    const float angle = 30.0f;
    const float d = 152.0f;
    Matrix orbit(4, 4);
    probe.rotate(orbit, angle, 0, 1, 0);
    probe.translate(orbit, d, 0, 0);
    const float radians = angle * 3.14159265f / 180.0f;
    expectColumn3(orbit, d * std::cos(radians), 0.0f, -d * std::sin(radians), 1e-3f);
}

struct Step
{
    // Selects the reading of the four numbers; in a translation the last one is ignored.
    bool isRotation;
    float a, x, y, z; // rotation: angle and axis; translation: x, y, z in a, x, y
};

// Chains of steps applied both ways, then compared element by element.
TEST(ObjectTransforms, ReproduceGlRotateAndTranslate)
{
    ensureGlContext();
    const std::vector<std::vector<Step>> chains = {
        {{true, 0.0f, 0, 1, 0}},
        {{true, 90.0f, 1, 0, 0}},
        {{true, -90.0f, 1, 0, 0}},
        {{true, 45.0f, 0, 0, 1}},
        {{true, 177.3f, 1, 0, 0}},
        {{true, 360.0f, 0, 1, 0}},
        {{true, 1234.5f, 0, 1, 0}},
        {{true, 60.0f, 1, 1, 1}},
        {{true, 10.0f, -3, 0.5f, 2}},
        {{true, 0.02f, 0, 1, 0}, {false, 152.0f, 0, 0, 0}},
        {{true, 200.0f, 0, 1, 0}, {false, -1500.0f, 0, 0, 0}, {true, 3.13f, 1, 0, 0}},
        {{true, 12.0f, 0, 1, 0}, {false, 800.0f, 0, 0, 0}, {true, 77.0f, 0, 1, 0},
         {false, -25.0f, 0, 0, 0}},
        {{false, 1.0f, 2.0f, 3.0f, 0}, {true, 25.19f, 1, 0, 0}, {false, -4, -5, -6, 0}},
    };
    Probe probe;
    for (std::size_t c = 0; c < chains.size(); ++c)
    {
        // Both sides must start from the identity, and each step then goes to both with the same
        // arguments, so a difference can come only from the arithmetic.
        Matrix ours(4, 4);
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadIdentity();
        for (const Step& step : chains[c])
        {
            if (step.isRotation)
            {
                probe.rotate(ours, step.a, step.x, step.y, step.z);
                glRotatef(step.a, step.x, step.y, step.z);
            }
            else
            {
                probe.translate(ours, step.a, step.x, step.y);
                glTranslatef(step.a, step.x, step.y);
            }
        }
        // The result has to be read before the pop, which brings back the matrix that stood there
        // before this chain.
        GLfloat gl[16];
        glGetFloatv(GL_MODELVIEW_MATRIX, gl);
        glPopMatrix();
        // OpenGL stores column-major: element [i][j] is gl[j * 4 + i].
        for (unsigned i = 0; i < 4; ++i)
            for (unsigned j = 0; j < 4; ++j)
            {
                // The tolerance is relative above 1 and absolute below: an element of 1500 may
                // differ by 0.03, one of 0.5 by 0.00002.
                const float scale = std::max(1.0f, std::fabs(gl[j * 4 + i]));
                EXPECT_NEAR(ours[i][j], gl[j * 4 + i], 2e-5f * scale)
                    << "chain " << c << " element [" << i << "][" << j << "]";
            }
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
} // namespace
