// The pool of objects whose creator gave up its reference; drained once at the end of every frame.
#pragma once

#include <cstddef>
#include <vector>

namespace engine {

class Ref;

class AutoreleasePool {
public:
    static AutoreleasePool& getInstance();

    void addObject(Ref* object);
    // Releases every object added so far; objects added while draining wait for the next drain.
    void clear();
    bool contains(const Ref* object) const;
    size_t size() const { return _objects.size(); }

private:
    AutoreleasePool();
    std::vector<Ref*> _objects;
    std::vector<Ref*> _draining;
};

}  // namespace engine
