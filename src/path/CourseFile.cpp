// CourseFile: a path is kept by its course; a flight's timeline reads the
// record kept here.
#include "path/CourseFile.h"

#include "flight/FlightFile.h"
#include "flight/FlightTimeline.h"
#include "path/CameraPath.h"
#include "path/PathFile.h"

namespace CameraPaths
{

// Reads a file as a written path or a recorded flight and keeps the course made from it. A
// flight's course goes on reading the member record, so that record must stay in place and
// unchanged while the course lives; a path's record is local to read. The warning and the two
// queries look at the flight record alone, so after a path they give an empty string and false.
CourseFile::CourseFile() = default;
CourseFile::~CourseFile() = default;

bool CourseFile::read(const std::string& file, std::string& error,
                      const std::function<bool()>& stopAsked)
{
    // The old course goes before the record under it is emptied. A failed read leaves no course,
    // so course() and startSkyAt() may be called only after a true return.
    made.reset();
    flight = Flight::FlightRecord();
    if (PathFile::isPath(file))
    {
        PathRecord path;
        if (!PathFile::read(file, path, error))
            return false;
        sizeWidth = path.width;
        sizeHeight = path.height;
        made = std::make_unique<CameraPath>(path);
        return true;
    }
    if (!Flight::FlightFile::read(file, flight, error, stopAsked))
        return false;
    sizeWidth = flight.width;
    sizeHeight = flight.height;
    made = std::make_unique<Flight::FlightTimeline>(flight);
    return true;
}

std::string CourseFile::cutShortWarning(const std::string& file, const std::string& done) const
{
    if (flight.cutShort.empty())
        return "";
    return file + ": " + flight.cutShort + "; the " + std::to_string(flight.frames.size()) +
           " frames before it are " + done;
}

bool CourseFile::recordsMarks() const
{
    for (const Flight::FlightFrame& frame : flight.frames)
        if (frame.orbits || frame.names)
            return true;
    return false;
}

bool CourseFile::recordsNames() const
{
    for (const Flight::FlightFrame& frame : flight.frames)
        if (frame.names)
            return true;
    return false;
}

} // namespace CameraPaths
