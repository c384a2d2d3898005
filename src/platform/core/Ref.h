#pragma once
#include <memory>

namespace rb {

// Shared by an object or component and every handle to it; cleared when the target is destroyed.
struct LifeToken {
    bool alive = true;
};

// A handle that reads as none once its target is destroyed, so it never dangles. It shares the
// small token (not the target), so reading it is a plain load: handles are read in every step.
template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p, std::shared_ptr<LifeToken> token) : ptr_(p), token_(std::move(token)) {}
    // Any object or component converts: Ref<Stickman> r = stickman;
    template <class U, class = decltype(static_cast<T*>(std::declval<U*>()))>
    Ref(U* p) : ptr_(p), token_(p ? p->lifeToken() : nullptr) {}
    template <class U, class = decltype(static_cast<T*>(std::declval<U*>()))>
    Ref(const Ref<U>& o) : ptr_(o.get()), token_(o.get() ? o.token() : nullptr) {}

    T* get() const { return (token_ && token_->alive) ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    void reset() {
        ptr_ = nullptr;
        token_.reset();
    }
    std::shared_ptr<LifeToken> token() const { return token_; }

  private:
    T* ptr_ = nullptr;
    std::shared_ptr<LifeToken> token_;
};

}  // namespace rb
