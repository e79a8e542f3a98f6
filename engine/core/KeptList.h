#pragma once
// Scratch lists kept between uses, so the short lists of a frame (a snapshot of handlers, the
// fixtures below a body) make no heap block once warm. Each use borrows a list of its own, so a
// use inside another of the same kind (a handler raising the same event again) never shares one.
#include <cstddef>
#include <utility>
#include <vector>

namespace Engine {

template <class T>
struct KeptLists {
    static std::vector<T> Borrow() {
        auto& spares = Spares();
        if (spares.empty()) return {};
        std::vector<T> list = std::move(spares.back());
        spares.pop_back();
        return list;
    }
    static void GiveBack(std::vector<T>&& list) { Spares().push_back(std::move(list)); }

private:
    static std::vector<std::vector<T>>& Spares() {
        static thread_local std::vector<std::vector<T>> spares;
        return spares;
    }
};

/// An empty scratch list with the room of an earlier use.
template <class T>
struct KeptList {
    std::vector<T> list = KeptLists<T>::Borrow();
    KeptList() { list.clear(); }
    ~KeptList() {
        list.clear();
        KeptLists<T>::GiveBack(std::move(list));
    }
    KeptList(const KeptList&) = delete;
    KeptList& operator=(const KeptList&) = delete;
};

/// A copy of `from`, assigned over the elements of an earlier copy so that they keep their own
/// room too (strings): the kept list never shrinks.
template <class T>
class KeptCopy {
public:
    explicit KeptCopy(const std::vector<T>& from) : count(from.size()) {
        for (size_t i = 0; i < count; ++i) {
            if (i < items.size())
                items[i] = from[i];
            else
                items.push_back(from[i]);
        }
    }
    ~KeptCopy() { KeptLists<T>::GiveBack(std::move(items)); }
    KeptCopy(const KeptCopy&) = delete;
    KeptCopy& operator=(const KeptCopy&) = delete;

    size_t size() const { return count; }
    const T& operator[](size_t i) const { return items[i]; }

private:
    std::vector<T> items = KeptLists<T>::Borrow();
    size_t count;
};

}  // namespace Engine
