// TimedObject: the finish before the draw empties the pipeline of earlier
// objects' work; the one after waits for this object's own.
#include "TimedObject.h"

#include "Measure.h"

#include <GL/glew.h>

void TimedObject::draw()
{
    glFinish();
    const std::int64_t start = monotonicNs();
    inner->draw();
    glFinish();
    times.push_back(static_cast<double>(monotonicNs() - start) / 1e6);
}
