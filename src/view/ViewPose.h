// ViewPose: where an eye stands and the point it looks at, the camera's
// place as a jump's flight and the screen projection take it.
#pragma once

namespace GE
{

struct ViewPose
{
    float eye[3];
    float centre[3];
};

} // namespace GE
