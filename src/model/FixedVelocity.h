#pragma once

namespace zintolo
{
    // The velocity every note gets in the "Fixed" velocity mode, and in the "Input" mode
    // while nothing held gives one.
    inline constexpr int fixedVelocity = 100;
}
