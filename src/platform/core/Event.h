#pragma once
#include <functional>
#include <vector>

namespace rb {

// A list of callbacks. Add returns an id for Remove; raising works on a copy, so listeners may
// add or remove themselves (or others) while it runs.
template <class... Args>
class Event {
  public:
    using Fn = std::function<void(Args...)>;
    int Add(Fn fn) {
        int id = ++nextId_;
        listeners_.push_back({id, std::move(fn)});
        return id;
    }
    void Remove(int id) {
        std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
        removedDuringRaise_ = true;
    }
    void Clear() { listeners_.clear(); }
    bool HasListeners() const { return !listeners_.empty(); }
    size_t Count() const { return listeners_.size(); }
    void Raise(Args... args) {
        auto copy = listeners_;
        for (auto& e : copy) {
            if (!Contains(e.id)) continue;  // removed by an earlier listener
            e.fn(args...);
        }
    }

  private:
    struct Entry {
        int id;
        Fn fn;
    };
    bool Contains(int id) const {
        for (auto& e : listeners_)
            if (e.id == id) return true;
        return false;
    }
    std::vector<Entry> listeners_;
    int nextId_ = 0;
    bool removedDuringRaise_ = false;
};

}  // namespace rb
