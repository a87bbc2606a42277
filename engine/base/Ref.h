// Reference counting shared by every engine object: retain, release and the per-frame autorelease.
#pragma once

#include <cstddef>

namespace engine {

class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain();
    // Deletes the object when the last reference goes.
    void release();
    // Hands one reference to the autorelease pool, which releases it when the frame ends.
    Ref* autorelease();
    unsigned int getReferenceCount() const { return _referenceCount; }

    // Engine objects live in small blocks that are used again (see SmallBlocks).
    static void* operator new(std::size_t size);
    static void operator delete(void* object, std::size_t size) noexcept;

protected:
    Ref() = default;

private:
    unsigned int _referenceCount = 1;
};

// Owning pointer for engine objects held by engine internals (retains on set, releases on reset).
template <typename T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(T* p) : _p(p) {
        if (_p) _p->retain();
    }
    RefPtr(const RefPtr& o) : RefPtr(o._p) {}
    RefPtr(RefPtr&& o) noexcept : _p(o._p) { o._p = nullptr; }
    ~RefPtr() { reset(); }
    RefPtr& operator=(const RefPtr& o) {
        RefPtr(o).swap(*this);
        return *this;
    }
    RefPtr& operator=(RefPtr&& o) noexcept {
        RefPtr(static_cast<RefPtr&&>(o)).swap(*this);
        return *this;
    }
    RefPtr& operator=(T* p) {
        RefPtr(p).swap(*this);
        return *this;
    }
    void reset() {
        if (_p) {
            T* p = _p;
            _p = nullptr;
            p->release();
        }
    }
    void swap(RefPtr& o) noexcept {
        T* t = _p;
        _p = o._p;
        o._p = t;
    }
    T* get() const { return _p; }
    T* operator->() const { return _p; }
    T& operator*() const { return *_p; }
    explicit operator bool() const { return _p != nullptr; }
    bool operator==(const T* p) const { return _p == p; }
    bool operator!=(const T* p) const { return _p != p; }

private:
    T* _p = nullptr;
};

}  // namespace engine
