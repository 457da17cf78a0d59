// The demo game: shows what the engine does. Run it with scripts/demo.
#include <orbanix/orbanix.h>

#include <cstdio>

int main()
{
    orb::System_Log("demo");
    std::printf("orbanix demo\n");
    return 0;
}
