/*
 * Picks the aspect a view's projection uses: its own when above 0, otherwise its target's shape.
 */
#include "view/View.h"

double View::aspectRatio() const
{
    if (aspect > 0.0)
        return aspect;
    const int height = target.height > 0 ? target.height : 1;
    return static_cast<double>(target.width) / static_cast<double>(height);
}
