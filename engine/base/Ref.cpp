// Reference counting for engine objects.
#include "engine/base/Ref.h"

#include <cassert>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/SmallBlocks.h"

namespace engine {

// Counts references and deletes the object at zero; the count starts at 1, which belongs to the
// creator.
Ref::~Ref() = default;

void* Ref::operator new(std::size_t size) { return SmallBlocks::allocate(size); }

// The virtual destructor makes `size` that of the real derived type, matching what `operator new`
// received.
void Ref::operator delete(void* object, std::size_t size) noexcept { SmallBlocks::release(object, size); }

void Ref::retain() {
    assert(_referenceCount > 0);
    ++_referenceCount;
}

void Ref::release() {
    assert(_referenceCount > 0);
    if (--_referenceCount == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::getInstance().addObject(this);
    return this;
}

}  // namespace engine
