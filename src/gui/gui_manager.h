// GUI manager: owner of the root window tree. The engine releases it (deleting the tree) when the
// engine is released.
#pragma once

namespace orb {

class orbGuiManagerImp {
public:
    static orbGuiManagerImp& Instance();

    /// Deletes the root window tree.
    void Release();

private:
    orbGuiManagerImp() = default;
};

}  // namespace orb
