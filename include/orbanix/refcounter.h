/// @file
/// Reference counting shared by every engine object handed to games.
/// AddRef and Release are inline so that games and the library share one layout and one behaviour;
/// the field order (virtual table, releaseHandler, refCount) is fixed between the engine and its tools.
#ifndef ORBANIX_REFCOUNTER_H
#define ORBANIX_REFCOUNTER_H

#include <orbanix/export.h>

namespace orb {

class orbRefCounter;

/// Receives every Release of an object it was installed into and decides the object's fate
/// (the resource manager uses this to cache released objects).
class orbResReleaseHandler {
public:
    virtual ~orbResReleaseHandler() {}
    /// Called by every Release of `object`, after its count was decremented; deleting it (or not) is up to the
    /// handler.
    virtual void HandleRelease(orbRefCounter* object) = 0;
};

/// Base of every reference-counted engine object. An object starts with one reference.
class orbRefCounter {
public:
    virtual ~orbRefCounter() {}

    /// Adds one reference.
    void AddRef() { ++refCount; }

    /// Drops one reference. With a release handler the handler decides on every release;
    /// without one the object deletes itself when the count reaches 0.
    void Release()
    {
        --refCount;
        if (releaseHandler) {
            releaseHandler->HandleRelease(this);
        } else if (refCount == 0) {
            delete this;
        }
    }

    orbResReleaseHandler* releaseHandler = nullptr;  ///< decides on every Release when set
    int refCount = 1;                                ///< references held
};

}  // namespace orb

/// @file
/// Ownership: whoever receives an object from a creator owns one reference and gives it back
/// with Release. Sketch:
/// @code
///     orb::orbTexture* tex = orb::Texture_Load("hero.png");
///     if (tex) { tex->AddRef(); /* share */ tex->Release(); tex->Release(); }
/// @endcode

#endif
