// CourseFile: a file the offline render or the window's playback flies, a
// recorded flight or a written camera path, told apart by its first word,
// and the course made from it.
#pragma once

#include "flight/FlightCourse.h"
#include "flight/FlightFrame.h"
#include "path/PathKeyframe.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace CameraPaths
{

class CourseFile
{
public:
    CourseFile();
    ~CourseFile();
    CourseFile(const CourseFile&) = delete;
    CourseFile& operator=(const CourseFile&) = delete;

    // False with the reader's one-line reason; stopAsked as the flight
    // reader takes it.
    bool read(const std::string& file, std::string& error,
              const std::function<bool()>& stopAsked = nullptr);

    // After a good read: the course, and the size it was made for.
    const Flight::FlightCourse& course() const { return *made; }
    int width() const { return sizeWidth; }
    int height() const { return sizeHeight; }
    // The sky of a date asked for on the command line, in days of TT
    // since J2000 (FlightCourse::startSkyAt).
    void startSkyAt(double days) { made->startSkyAt(days); }
    // For a flight whose end was bad, the line that says of the file where
    // the reading stopped and why, and that the frames kept before it are
    // done ("rendered", "played"); empty for a whole file.
    std::string cutShortWarning(const std::string& file, const std::string& done) const;
    // Whether a flight had orbit lines or names on (recordsMarks) and
    // names on (recordsNames) in any frame; a path records neither.
    bool recordsMarks() const;
    bool recordsNames() const;

private:
    Flight::FlightRecord flight; // the timeline reads it where it is
    std::unique_ptr<Flight::FlightCourse> made;
    int sizeWidth = 0;
    int sizeHeight = 0;
};

} // namespace CameraPaths
