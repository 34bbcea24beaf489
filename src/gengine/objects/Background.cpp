// GE::Background: drawn without a program, unlit, texture times white.
#include "gengine/objects/Background.h"

#include "gengine/objects/SceneTable.h"
#include "gengine/render/Texture.h"

namespace GE
{

namespace
{
// The far clipping distance: the sphere lies at the back of the depth range.
const GLdouble skyRadius = 10000.0;
const GLint skySlices = 20;
const GLint skyStacks = 20;
} // namespace

Background::Background(const View& drawnView) : drawn(drawnView)
{
    init();
}

Background::~Background()
{
    gluDeleteQuadric(quadric);
}

void Background::init()
{
    // The one texture without mipmaps: a single sharp level.
    const SceneBody& row = SceneTable::onlyOf(BodyKind::Background);
    diffuse = createTexture(SceneTable::texturePath(row.textures[0].file), false);
    quadric = gluNewQuadric();
    gluQuadricOrientation(quadric, GLU_INSIDE);
    gluQuadricNormals(quadric, GLU_SMOOTH);
    gluQuadricTexture(quadric, GL_TRUE);
}

void Background::update() {}

void Background::draw()
{
    // Drawn by the fixed-function pipeline, so texturing must be on for
    // unit 0 itself: select the unit before enabling, not after.
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, diffuse);

    glPushMatrix();
    glTranslatef(static_cast<GLfloat>(drawn.eye[0]), static_cast<GLfloat>(drawn.eye[1]),
                 static_cast<GLfloat>(drawn.eye[2]));
    // The sky map is a chart of the ecliptic of J2000 (north up, longitude
    // 0 in the middle column, growing to the right), and the scene's axes
    // are that frame's: +y its north pole, +x the equinox, longitude 90
    // degrees along -z. The sphere's polar axis goes to +y, and the chart's
    // middle column, which the sphere has along its -y, to +x.
    glRotatef(90.0f, 0.0f, 1.0f, 0.0f);
    glRotatef(-90.0f, 1.0f, 0.0f, 0.0f);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f); // no leftover colour tints the stars
    gluSphere(quadric, skyRadius, skySlices, skyStacks);
    glPopMatrix();

    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_2D);
}

void Background::getPosition(float&, float&, float&) {}

} // namespace GE
