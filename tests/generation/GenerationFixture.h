#pragma once

#include <gtest/gtest.h>

#include "state/ParameterAccess.h"
#include "model/FloatCompare.h"
#include "model/ParameterIds.h"
#include "state/SceneStore.h"
#include "SeededRandom.h"
#include "support/ParameterTreeFixture.h"

#include <map>
#include <string>

namespace zintolo::testing
{
    using ParameterSnapshot = std::map<std::string, float>;

    class GenerationTest : public ::testing::Test
    {
    protected:
        ParameterTreeHost host;
        juce::AudioProcessorValueTreeState& params = host.parameters;
        SceneStore& store = host.store;

        static void seed (juce::int64 value) { seedSystemRandom (value); }

        void set (const char* id, float value) { setParameter (params, id, value); }
        int readI (const char* id) const { return readInt (params, id); }
        float readF (const char* id) const { return readFloat (params, id); }

        ParameterSnapshot snapshot() const
        {
            ParameterSnapshot values;
            for (auto* id : ids::allInHostOrder)
                values[id] = rawParameter (params, id);
            return values;
        }

        // The IDs whose values differ between two snapshots: any change at all counts, so the
        // comparison is exact.
        static std::vector<std::string> changedIds (const ParameterSnapshot& before, const ParameterSnapshot& after)
        {
            std::vector<std::string> changed;
            for (const auto& [id, value] : before)
                if (! exactlyEqual (after.at (id), value))
                    changed.push_back (id);
            return changed;
        }
    };
}
