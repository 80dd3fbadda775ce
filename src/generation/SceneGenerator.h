#pragma once

#include "core/SceneTypes.h"

namespace zintolo
{
    // Mutates a few grid columns of a scene record, guided by spice.
    void mutateSceneRecord (SceneRecord& scene, float spice, int degreeCount);
}
