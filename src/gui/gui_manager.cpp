// GUI manager lifecycle; the window tree is empty until controls exist.
#include "gui/gui_manager.h"

namespace orb {

orbGuiManagerImp& orbGuiManagerImp::Instance()
{
    static orbGuiManagerImp manager;
    return manager;
}

void orbGuiManagerImp::Release()
{
}

}  // namespace orb
