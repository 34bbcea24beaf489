// Views: the camera set-ups every frame figure is measured in: the free
// start camera, then following Earth, Jupiter and Saturn.
#pragma once

#include <string>
#include <vector>

struct BenchView
{
    std::string name; // key part: "start" or the body's table name
    int follow;       // the followed index, or -1 for the free start camera
    std::string title;
};

const std::vector<BenchView>& benchViews();
