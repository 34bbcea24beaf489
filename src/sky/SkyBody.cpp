// SkyBody: one row a body.
#include "sky/SkyBody.h"

namespace Sky
{

namespace
{
struct Row
{
    const char* name;
    Body parent;
};

// bodyName and parentOf use a Body's value as the index, so the rows must stand in the enum's own
// order: Body::Io is 11, and row 11 is "io". A new body needs its row here and bodyCount raised.
const Row rows[bodyCount] = {
    {"sun", Body::Sun},          {"mercury", Body::Sun},     {"venus", Body::Sun},
    {"earth", Body::Sun},        {"mars", Body::Sun},        {"jupiter", Body::Sun},
    {"saturn", Body::Sun},       {"uranus", Body::Sun},      {"neptune", Body::Sun},
    {"pluto", Body::Sun},        {"moon", Body::Earth},      {"io", Body::Jupiter},
    {"europa", Body::Jupiter},   {"ganymede", Body::Jupiter}, {"callisto", Body::Jupiter},
};
} // namespace

const char* bodyName(Body body) { return rows[static_cast<int>(body)].name; }

Body parentOf(Body body) { return rows[static_cast<int>(body)].parent; }

} // namespace Sky
