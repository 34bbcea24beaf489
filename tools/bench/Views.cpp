// Views: the followed bodies by name, their indices from the scene table.
#include "Views.h"

#include "gengine/objects/SceneTable.h"

const std::vector<BenchView>& benchViews()
{
    static const std::vector<BenchView> views = [] {
        std::vector<BenchView> list = {{"start", -1, "start view"}};
        for (const char* name : {"earth", "jupiter", "saturn"})
        {
            const int index = GE::SceneTable::indexOf(name);
            list.push_back({name, index,
                            std::string("following ") + GE::SceneTable::bodyName(index) + " (" + std::to_string(index) + ")"});
        }
        return list;
    }();
    return views;
}
