#pragma once
#include <utility>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Random.h"

namespace rb {

struct ListExtender {
    // Sattolo's shuffle: j is drawn from 0 to i - 1, never i itself, so every element leaves its
    // place (the result is one cycle through the whole list). Fewer than 2 elements stay as they are.
    template <class T>
    static void Shuffle(std::vector<T>& list, Random& random) {
        for (int i = static_cast<int>(list.size()) - 1; i >= 1; --i) {
            int j = random.Range(0, i);
            std::swap(list[i], list[j]);
        }
    }
    // With the game's generator, so a seeded run shuffles the same way every time.
    template <class T>
    static void Shuffle(std::vector<T>& list) {
        Shuffle(list, Engine::current().random());
    }

    // A new list with the same elements in the same order.
    template <class T>
    static std::vector<T> ShadowCopy(const std::vector<T>& list) {
        return list;
    }
};

}  // namespace rb
