#include <SFML/Graphics.hpp>

// Placeholder shell: opens the game's window and closes it on the close button.
int main()
{
    sf::RenderWindow window(sf::VideoMode(1280, 768, 32), "Zelmo");
    while (window.isOpen()) {
        sf::Event event;
        while (window.pollEvent(event)) {
            if (event.type == sf::Event::Closed) {
                window.close();
            }
        }
        window.clear(sf::Color(119, 119, 119));
        window.display();
    }
    return 0;
}
