// GE::Ship: cancels the view with its inverse, so what follows is placed
// in eye coordinates.
#include "gengine/objects/Ship.h"

#include "gengine/objects/SceneTable.h"
#include "gengine/matrix.h"

#include <cmath>

namespace GE
{

namespace
{
const int diffuseSlots = 2;
const float shipAmbient = 0.05f;
// In eye space: half a unit below the eye and two ahead of it.
const GLfloat shipOffset[3] = {0.0f, -0.5f, -2.0f};
const float shipTurn = -180.0f;  // degrees about Y: the nose points away
const float shipScale = 0.01f;   // scene units per model unit
const float shipRadius = 0.31f;  // the model's farthest vertex from its origin, scene units
} // namespace

Ship::Ship() : ShadedObject(diffuseSlots, true)
{
    init();
}

float Ship::reach()
{
    return std::sqrt(shipOffset[0] * shipOffset[0] + shipOffset[1] * shipOffset[1] +
                     shipOffset[2] * shipOffset[2]) +
           shipRadius;
}

Ship::~Ship()
{
    delete model;
}

void Ship::init()
{
    model = new MilkshapeModel();
    // A missing model leaves the ship invisible; nothing else changes.
    model->load(SceneTable::modelPath(SceneTable::onlyOf(BodyKind::Ship).model).c_str());
}

void Ship::update() {}

void Ship::draw()
{
    // The view matrix renderScene loaded: a rotation and a translation,
    // always invertible since the look direction keeps a horizontal part.
    GLfloat view[16] = {};
    glGetFloatv(GL_MODELVIEW_MATRIX, view);
    GLfloat viewInverse[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    invertMatrix(view, viewInverse);

    textures.begin();
    glPushMatrix();
    glMultMatrixf(viewInverse);
    glTranslatef(shipOffset[0], shipOffset[1], shipOffset[2]);
    glRotatef(shipTurn, 0.0f, 1.0f, 0.0f);
    glScalef(shipScale, shipScale, shipScale);

    useProgram(shipAmbient);

    model->draw();

    shader.unbind();
    glPopMatrix();
    textures.end();
}

void Ship::getPosition(float&, float&, float&) {}

} // namespace GE
