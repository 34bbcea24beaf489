// GE::Ship: cancels the view with its inverse, so what follows is placed
// in eye coordinates.
#include "Ship.h"

#include "DrawProtocol.h"

namespace GE
{

namespace
{
// Draws a mesh at a fixed place before the eye, whatever the camera does. Construction goes
// through init(), which loads just the mesh; textures and shader arrive later through the setters.
// Each draw() reads the view from the modelview matrix, has invertMatrix() compute its inverse and
// multiplies it back in, leaving eye space for the placement constants below. No per-frame state
// is kept, so a draw depends on the current matrix alone.
const int textureUnits = 4; // two diffuse, specular, noise
// Passed to setMaterial(), where the planets, moons and rings pass 0.
const float shipAmbient = 0.05f;
// In eye space: half a unit below the eye and two ahead of it.
const GLfloat shipOffset[3] = {0.0f, -0.5f, -2.0f};
const float shipTurn = -180.0f;  // degrees about Y: the nose points away
const float shipScale = 0.01f;   // scene units per model unit
} // namespace

// Builds the transposed cofactors, then divides each by the determinant. For a scale by 2
// (diagonal 2, 2, 2, 1), inv[0] is 4 and the determinant 8, so out[0] is 0.5. Working in a local
// array lets out be the same array as m.
bool invertMatrix(const GLfloat m[16], GLfloat out[16])
{
    GLfloat inv[16];
    inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] +
             m[9] * m[7] * m[14] + m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
    inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] -
             m[8] * m[7] * m[14] - m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
    inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] +
             m[8] * m[7] * m[13] + m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
    inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] -
              m[8] * m[6] * m[13] - m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
    inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] -
             m[9] * m[3] * m[14] - m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
    inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] +
             m[8] * m[3] * m[14] + m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
    inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] -
             m[8] * m[3] * m[13] - m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
    inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] +
              m[8] * m[2] * m[13] + m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
    inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] +
             m[5] * m[3] * m[14] + m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
    inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] -
             m[4] * m[3] * m[14] - m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
    inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] +
              m[4] * m[3] * m[13] + m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
    inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] -
              m[4] * m[2] * m[13] - m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
    inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] -
             m[5] * m[3] * m[10] - m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
    inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] +
             m[4] * m[3] * m[10] + m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
    inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] -
              m[4] * m[3] * m[9] - m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
    inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] +
              m[4] * m[2] * m[9] + m[8] * m[1] * m[6] - m[8] * m[2] * m[5];

    // Expansion along m[0] to m[3], reusing four cofactors already computed.
    const GLfloat determinant = m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
    // An exact test: a nearly singular matrix still passes and yields very large entries.
    if (determinant == 0.0f)
        return false;
    for (int i = 0; i < 16; ++i)
        out[i] = inv[i] / determinant;
    return true;
}

Ship::Ship()
{
    init();
}

Ship::~Ship()
{
    // The ship owns the mesh that init() allocated.
    delete model;
}

void Ship::init()
{
    model = new MilkshapeModel();
    // A missing model leaves the ship invisible; nothing else changes.
    model->load("models//ship.ms3d");
}

// Nothing to advance: draw() derives the placement anew from the view.
void Ship::update() {}

void Ship::draw()
{
    // The view matrix renderScene loaded: a rotation and a translation,
    // always invertible since the look direction keeps a horizontal part.
    GLfloat view[16] = {};
    // The modelview must hold the view alone here, as any further transform in it would be
    // cancelled too.
    glGetFloatv(GL_MODELVIEW_MATRIX, view);
    // Starts as the identity, which stays in place if invertMatrix() returns false.
    GLfloat viewInverse[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    invertMatrix(view, viewInverse);

    // The order fixes the sampler numbers set below: the specular map is third, so texSpec is 2.
    const GLuint units[textureUnits] = {diffuse[0], diffuse[1], specular, noise};
    bindTextureUnits(units, textureUnits);

    glPushMatrix();
    // View times its inverse is the identity; the push before it lets the pop give later objects
    // their view back.
    glMultMatrixf(viewInverse);
    glTranslatef(shipOffset[0], shipOffset[1], shipOffset[2]);
    glRotatef(shipTurn, 0.0f, 1.0f, 0.0f);
    // Vertices meet these calls in reverse: (0, 0, 100) scales to (0, 0, 1), turns to (0, 0, -1)
    // and lands at (0, -0.5, -3).
    glScalef(shipScale, shipScale, shipScale);

    setMaterial(shipAmbient);
    shader.bind();
    const GLuint program = shader.getProgram();
    setUniform(program, "texDiffuse0", 0);
    setUniform(program, "texDiffuse1", 1);
    setUniform(program, "texSpec", 2);
    setUniform(program, "texNoise", 3);

    model->draw();

    shader.unbind();
    glPopMatrix();
    unbindTextureUnits(textureUnits);
}

void Ship::setTexture(const std::string& path, int index)
{
    // An index other than 0 or 1 is ignored before any file is read.
    if (index < 0 || index >= diffuseSlots)
        return;
    diffuse[index] = loadTexture(path);
}

void Ship::addTexture(const std::string& path)
{
    // The slot found decides whether texDiffuse0 or texDiffuse1 samples the image.
    diffuse[firstEmptySlot(diffuse, diffuseSlots)] = loadTexture(path);
}

void Ship::setSpecularTexture(const std::string& path)
{
    specular = loadTexture(path);
}

void Ship::setNoiseTexture(const std::string& path)
{
    noise = loadTexture(path);
}

void Ship::setShader(const std::string& vertexPath, const std::string& fragmentPath)
{
    shader.load(vertexPath.c_str(), fragmentPath.c_str());
}

// Leaves the arguments untouched, so a caller must set them beforehand.
void Ship::getPosition(float&, float&, float&) {}

} // namespace GE
