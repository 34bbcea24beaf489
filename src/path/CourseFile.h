// CourseFile: a file the offline render or the window's playback flies, a
// recorded flight or a written camera path, told apart by its first word,
// and the course made from it.
#pragma once

#include "flight/FlightCourse.h"
#include "flight/FlightFrame.h"
#include "path/PathKeyframe.h"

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

    // False with the reader's one-line reason.
    bool read(const std::string& file, std::string& error);

    // After a good read: the course, and the size it was made for.
    const Flight::FlightCourse& course() const { return *made; }
    int width() const { return sizeWidth; }
    int height() const { return sizeHeight; }

private:
    Flight::FlightRecord flight; // the timeline reads it where it is
    std::unique_ptr<Flight::FlightCourse> made;
    int sizeWidth = 0;
    int sizeHeight = 0;
};

} // namespace CameraPaths
