#include "session/poll_round.h"

#include <numeric>

namespace darvex {

namespace {

int Sum(const std::vector<int>& weights) {
    return std::accumulate(weights.begin(), weights.end(), 0);
}

// One parameter asked more often than all others together: it must follow itself. Each of the
// others (in their own round's order) is followed by an even share of its requests, which keeps
// its runs as short as they can be.
std::vector<int> DominatedRound(const std::vector<int>& weights, int top) {
    std::vector<int> others, otherWeights;
    for (int i = 0; i < int(weights.size()); ++i)
        if (i != top) {
            others.push_back(i);
            otherWeights.push_back(weights[std::size_t(i)]);
        }
    const std::vector<int> between = PollRound(otherWeights);
    const long w = weights[std::size_t(top)], m = long(between.size());
    std::vector<int> round;
    for (long j = 0; j < m; ++j) {
        for (long k = (j + 1) * w / m - j * w / m; k > 0; --k) round.push_back(top);
        round.push_back(others[std::size_t(between[std::size_t(j)])]);
    }
    return round;
}

}  // namespace

std::vector<int> PollRound(const std::vector<int>& weights, int previous) {
    const int n = int(weights.size()), total = Sum(weights);
    if (n == 0) return {};
    int top = 0;
    for (int i = 1; i < n; ++i)
        if (weights[std::size_t(i)] > weights[std::size_t(top)]) top = i;
    if (n > 1 && 2 * weights[std::size_t(top)] > total) return DominatedRound(weights, top);
    // A smooth weighted round-robin (every step each parameter gains its weight, the one with
    // the most is asked and pays the total), kept from asking the same parameter twice in a
    // row. A parameter that could no longer be fitted without two in a row goes first.
    std::vector<int> credit(std::size_t(n), 0), left(weights), round;
    for (int slots = total; slots > 0; --slots) {
        for (int i = 0; i < n; ++i) credit[std::size_t(i)] += weights[std::size_t(i)];
        int pick = -1, pickRank = -1;
        for (int i = 0; i < n; ++i) {
            const std::size_t k = std::size_t(i);
            if (left[k] == 0) continue;
            // 2: cannot wait; 1: not the one asked last; 0: the one asked last.
            const int rank = i == previous ? 0 : left[k] > slots / 2 ? 2 : 1;
            if (rank > pickRank || (rank == pickRank && credit[k] > credit[std::size_t(pick)])) {
                pick = i;
                pickRank = rank;
            }
        }
        credit[std::size_t(pick)] -= total;
        --left[std::size_t(pick)];
        round.push_back(pick);
        previous = pick;
    }
    return round;
}

std::vector<int> ReducedWeights(std::vector<int> weights) {
    int d = 0;
    for (int w : weights) d = std::gcd(d, w);
    if (d > 1)
        for (int& w : weights) w /= d;
    return weights;
}

}  // namespace darvex
