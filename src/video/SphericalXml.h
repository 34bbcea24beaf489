// SphericalXml: the first spherical-video metadata, an XML document in a
// uuid box (ffcc8263-f855-4a93-8814-587a02521fdd) inside the video's
// track, which some players and upload tools still read where the later
// sv3d and st3d boxes are not. It is added to a finished MP4: the track
// and the index grow by the box, and where the index comes before the
// pictures every chunk's offset moves on by as much.
#pragma once

#include <string>

namespace Flight
{

class SphericalXml
{
public:
    // The document for an equirectangular picture, mono or top-bottom
    // stereo (the left eye on top).
    static std::string document(bool topBottom);
    // The box's user type.
    static const unsigned char uuid[16];

    // Writes the file again with the box in its video track; false, with
    // the reason, leaving the file as it was.
    static bool addTo(const std::string& path, bool topBottom, std::string& error);
};

} // namespace Flight
