// The same first frame with SFML's render window: window, clear, display, quit. Prints the monotonic
// clock (ns) after the display, as the engine program does.
#include <SFML/Graphics.hpp>

#include <cstdio>
#include <ctime>

int main()
{
    sf::RenderWindow window(sf::VideoMode(640, 480), "first frame", sf::Style::Titlebar | sf::Style::Close);
    sf::Event event;
    while (window.pollEvent(event)) {
    }
    window.clear(sf::Color(32, 48, 64));
    window.display();
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::printf("%lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
    std::fflush(stdout);
    return 0;
}
