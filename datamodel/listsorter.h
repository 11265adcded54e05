#pragma once

#include <QList>

#include <algorithm>
#include <numeric>
#include <utility>
#include <vector>

namespace tesyra::datamodel {

// Sorts a QList of entities by a key worked out once per element, then
// reorders the list's nodes: no element is copied, assigned or told of the
// move. Unstable, like the list sorts it serves.
class ListSorter
{
public:
    template <typename T, typename KeyOf, typename Less>
    static void sort(QList<T>& list, KeyOf keyOf, Less less)
    {
        using Key = decltype(keyOf(std::declval<const T&>()));
        const int count = list.size();
        if (count < 2)
            return;
        std::vector<Key> keys;
        keys.reserve(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
            keys.push_back(keyOf(list.at(i)));
        std::vector<int> order(static_cast<size_t>(count));
        std::iota(order.begin(), order.end(), 0);
        std::sort(order.begin(), order.end(), [&keys, &less](int a, int b) {
            return less(keys[static_cast<size_t>(a)], keys[static_cast<size_t>(b)]);
        });
        apply(list, order);
    }

    // Moves the element at order[i] to position i, cycle by cycle.
    template <typename T>
    static void apply(QList<T>& list, const std::vector<int>& order)
    {
        const int count = list.size();
        std::vector<bool> placed(static_cast<size_t>(count), false);
        for (int start = 0; start < count; ++start) {
            if (placed[static_cast<size_t>(start)])
                continue;
            int position = start;
            for (;;) {
                placed[static_cast<size_t>(position)] = true;
                const int from = order[static_cast<size_t>(position)];
                if (from == start)
                    break;
                list.swapItemsAt(position, from);
                position = from;
            }
        }
    }

private:
    ListSorter() = default;
};

} // namespace tesyra::datamodel
