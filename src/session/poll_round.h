#pragma once
// The order of one round of fast polling with priorities: a weighted round-robin in which a
// parameter of weight w is asked w times per round, spread evenly over it, and no parameter is
// asked twice in a row where the weights allow it (also across the round's edges).

#include <vector>

namespace darvex {

// The round's requests as indices into `weights` (each at least 1), sum(weights) of them.
// `previous`: the index asked last in the round before, -1 for none.
std::vector<int> PollRound(const std::vector<int>& weights, int previous = -1);

// The weights divided by their greatest common divisor: {4, 2, 2} and {2, 1, 1} are the same
// priorities, with the shorter round.
std::vector<int> ReducedWeights(std::vector<int> weights);

}  // namespace darvex
