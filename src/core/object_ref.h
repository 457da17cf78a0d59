// Owned references between engine objects (a sprite holding its texture and shader, a font its
// sprites, a particle system its sprite …). Taking a new reference always comes before dropping the
// old one: the old object may be the new one, held by nothing else.
#pragma once

#include <utility>

namespace orb {

/// Makes `slot` hold a reference to `value` (which may be null) in place of what it held. For
/// pointers that live inside structures shared with games, such as orbQuad::tex.
template <class T>
void HoldRef(T*& slot, T* value)
{
    if (value) value->AddRef();
    T* old = slot;
    slot = value;
    if (old) old->Release();
}

/// Gives back the reference `slot` holds and leaves it null.
template <class T>
void DropRef(T*& slot)
{
    HoldRef(slot, static_cast<T*>(nullptr));
}

/// One owned reference to an engine object, given back when the holder goes.
template <class T>
class CRef {
public:
    CRef() = default;
    /// Takes over the reference a creator returned.
    static CRef Adopt(T* object)
    {
        CRef ref;
        ref.object_ = object;
        return ref;
    }
    /// Adds a reference of its own to `object`.
    static CRef Share(T* object)
    {
        CRef ref;
        ref.Reset(object);
        return ref;
    }
    CRef(const CRef& other) { Reset(other.object_); }
    CRef(CRef&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    CRef& operator=(const CRef& other)
    {
        Reset(other.object_);
        return *this;
    }
    CRef& operator=(CRef&& other) noexcept
    {
        if (this != &other) {
            T* old = std::exchange(object_, std::exchange(other.object_, nullptr));
            if (old) old->Release();
        }
        return *this;
    }
    ~CRef() { DropRef(object_); }

    /// Holds `object` (adding a reference) in place of the current one.
    void Reset(T* object = nullptr) { HoldRef(object_, object); }
    T* Get() const { return object_; }
    T* operator->() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }
    /// Hands the reference over to the caller.
    T* Detach() { return std::exchange(object_, nullptr); }

private:
    T* object_ = nullptr;
};

}  // namespace orb
