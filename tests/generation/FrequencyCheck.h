#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

// Frequency checks for weighted draws. Each outcome's count must lie within six binomial
// standard deviations of what its weight predicts; the number of draws is chosen so that any
// single weight moved by its smallest plausible step (a typo) shifts that outcome's expected
// count past the bound by five more of its own deviations. With a seeded generator the result
// is repeatable; without one it would still be right far beyond any run count we will see.
namespace zintolo::testing
{
    inline constexpr double boundSigmas = 6.0;
    inline constexpr double typoSigmas = 5.0;

    struct WeightedOutcomes
    {
        std::vector<double> weights;
        std::vector<double> steps;   // smallest plausible typo per weight; one entry applies to all

        double stepOf (size_t i) const { return steps.size() == 1 ? steps[0] : steps[i]; }
        double total() const
        {
            double t = 0.0;
            for (auto w : weights)
                t += w;
            return t;
        }
    };

    // Typo steps of a tenth of each weight (at least 1), for tables whose exact values another
    // test pins: the draw then only has to show it follows the table, and a one-unit change
    // in a weight of 95 would need tens of millions of draws to see.
    inline std::vector<double> tenthSteps (const std::vector<double>& weights)
    {
        std::vector<double> steps;
        for (auto w : weights)
            steps.push_back (std::max (1.0, std::ceil (w / 10.0)));
        return steps;
    }

    inline double binomialSd (double p, double n) { return std::sqrt (n * p * (1.0 - p)); }

    // Enough draws that every single-weight typo is told apart from noise.
    inline int drawsToResolve (const WeightedOutcomes& table)
    {
        const auto total = table.total();
        double rootN = 0.0;
        for (size_t i = 0; i < table.weights.size(); ++i)
        {
            const auto w = table.weights[i];
            const auto p = w / total;
            for (auto typo : { w + table.stepOf (i), w - table.stepOf (i) })
            {
                if (typo < 0.0)
                    continue;
                const auto pTypo = typo / (total - w + typo);
                rootN = std::max (rootN, (boundSigmas * binomialSd (p, 1.0) + typoSigmas * binomialSd (pTypo, 1.0))
                                             / std::abs (pTypo - p));
            }
        }
        return (int) std::ceil (rootN * rootN) + 1;
    }

    // Runs draw() n times; each result must be an outcome index.
    template <typename Draw>
    std::vector<int> countDraws (size_t outcomes, int n, Draw&& draw)
    {
        std::vector<int> counts (outcomes, 0);
        for (int i = 0; i < n; ++i)
        {
            const auto outcome = draw();
            if (outcome < 0 || outcome >= (int) outcomes)
            {
                ADD_FAILURE() << "draw gave " << outcome << ", outside 0.." << outcomes - 1;
                return counts;
            }
            ++counts[(size_t) outcome];
        }
        return counts;
    }

    inline void expectCountsFollowWeights (const std::vector<int>& counts, const WeightedOutcomes& table, const std::string& what)
    {
        ASSERT_EQ (counts.size(), table.weights.size()) << what;
        double n = 0.0;
        for (auto c : counts)
            n += c;

        const auto total = table.total();
        for (size_t i = 0; i < counts.size(); ++i)
        {
            const auto p = table.weights[i] / total;
            const auto expected = n * p;
            const auto bound = boundSigmas * binomialSd (p, n);
            EXPECT_LE (std::abs (counts[i] - expected), bound)
                << what << ": outcome " << i << " drawn " << counts[i] << " times in " << n << ", expected " << expected;

            // The draws must be able to see a typo in this weight (too few draws would pass one).
            for (auto typo : { table.weights[i] + table.stepOf (i), table.weights[i] - table.stepOf (i) })
            {
                if (typo < 0.0)
                    continue;
                const auto pTypo = typo / (total - table.weights[i] + typo);
                EXPECT_GE (std::abs (n * pTypo - expected), bound + typoSigmas * binomialSd (pTypo, n))
                    << what << ": " << n << " draws cannot tell weight " << i << " from " << typo;
            }
        }
    }

    template <typename Draw>
    void expectDrawsFollowWeights (const WeightedOutcomes& table, const std::string& what, Draw&& draw)
    {
        expectCountsFollowWeights (countDraws (table.weights.size(), drawsToResolve (table), draw), table, what);
    }
}
