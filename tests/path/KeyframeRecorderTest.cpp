// Keyframes dropped live: in the sky of a date the file begins with the
// date and its rates are the sky's; going into the sky or out of it
// begins a new file, since one path runs on steps or on a date.
#include "path/KeyframeRecorder.h"

#include "path/PathFile.h"
#include "sky/SkyTime.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

using CameraPaths::KeyframeRecorder;
using CameraPaths::LiveView;
using CameraPaths::PathFile;
using CameraPaths::PathRecord;

TEST(KeyframeRecorder, InTheSkyOfADateThePathCarriesTheDateAndTheSkysRates)
{
    Sky::SkyTime eclipse;
    std::string error;
    ASSERT_TRUE(Sky::SkyTime::parse("2027-08-02T10:07:00Z", eclipse, error)) << error;
    TempDir dir;
    KeyframeRecorder recorder;
    const struct
    {
        std::int64_t nowMs;
        bool dated;
        double skyRate;
        bool paused;
    } drops[] = {{1000, false, 1.0, false}, {3000, true, 86400.0, false}, {5500, true, -3600.0, false},
                 {6000, true, -3600.0, true}, {8000, false, 1.0, false}};
    std::vector<std::string> files;
    for (const auto& drop : drops)
    {
        LiveView view;
        view.nowMs = drop.nowMs;
        view.dated = drop.dated;
        view.skyDays = eclipse.later(static_cast<double>(drop.nowMs) / 1000.0).terrestrialDays();
        view.skyRate = drop.skyRate;
        view.paused = drop.paused;
        view.sceneSteps = 40.0;
        ASSERT_GT(recorder.drop(view, dir.path(), 1800000000, error), 0) << error;
        if (files.empty() || files.back() != recorder.path())
            files.push_back(recorder.path());
    }
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(readFile(files[0]), "velmora-path 1\nsize 800 600\nstart 40\n"
                                  "0 free 0 0 150 0 0 0 rate 1\n");
    EXPECT_EQ(readFile(files[1]), "velmora-path 1\nsize 800 600\ndate 2027-08-02T10:07:03.000Z\n"
                                  "0 free 0 0 150 0 0 0 rate 86400\n"
                                  "2.5 free 0 0 150 0 0 0 rate -3600\n"
                                  "3 free 0 0 150 0 0 0 paused\n");
    PathRecord record;
    ASSERT_TRUE(PathFile::read(files[1], record, error)) << error;
    EXPECT_TRUE(record.dated);
    EXPECT_NEAR((record.startDays - eclipse.terrestrialDays()) * 86400.0, 3.0, 1e-3);
    EXPECT_EQ(readFile(files[2]).rfind("velmora-path 1\nsize 800 600\nstart 40\n", 0), 0u);
}
