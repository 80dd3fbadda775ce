#include "generation/SceneGenerator.h"

namespace zintolo
{
    void mutateSceneRecord (SceneRecord&, float, int)
    {
        // Filled in with the scene generator.
    }
}
