#pragma once

#include "vek/core/iuniqueobject.hpp"

#include <SFML/Graphics/Rect.hpp>
#include <SFML/System/Vector2.hpp>
#include <SFML/Window/Event.hpp>

#include <atomic>
#include <functional>
#include <vector>

namespace vek::gui {

class DrawContext;
class MouseState;
class TForm;

// A key handler: a member function of some object, called with the key event; true means the
// key was consumed and no later handler is asked.
class KeyHandler
{
public:
    using Function = std::function<bool(const sf::Event::KeyEvent&)>;

    explicit KeyHandler(Function function) : m_function(std::move(function)) {}
    template <typename T>
    KeyHandler(T* object, bool (T::*function)(const sf::Event::KeyEvent&))
        : m_function([object, function](const sf::Event::KeyEvent& key) { return (object->*function)(key); })
    {}

    bool operator()(const sf::Event::KeyEvent& key) const { return m_function(key); }

private:
    Function m_function;
};

// A click handler: a member function of some object and the int argument fixed at
// registration; true means the click was consumed.
class ClickHandler
{
public:
    using Function = std::function<bool(int)>;

    ClickHandler(Function function, int argument) : m_function(std::move(function)), m_argument(argument) {}
    template <typename T>
    ClickHandler(T* object, bool (T::*function)(int), int argument)
        : m_function([object, function](int value) { return (object->*function)(value); }),
          m_argument(argument)
    {}

    bool operator()() const { return m_function(m_argument); }
    int argument() const { return m_argument; }

private:
    Function m_function;
    int m_argument;
};

// The base of every GUI element: a rectangle, four state flags and two handler lists. Mouse
// input arrives once per frame through onMouseUpdate; keyboard and text input as events routed
// by the parent form.
class TControl : public vek::core::IUniqueObject
{
public:
    TControl();
    TControl(const TControl&) = delete;
    TControl& operator=(const TControl&) = delete;

    int getTypeId() const override;
    ~TControl() override;
    virtual bool contains(const sf::Vector2f& point) const;
    virtual void setPosition(const sf::Vector2f& position);
    virtual void setSize(const sf::Vector2f& size);
    virtual bool onEvent(const sf::Event& event);
    virtual void onShow();
    virtual void onHide();
    virtual void click();
    virtual void onFrameBegin();
    virtual void onFrameEnd();
    virtual void draw(DrawContext& context);
    virtual bool onKeyPressed(const sf::Event::KeyEvent& key);
    virtual bool onTextEntered(const sf::Event::TextEvent& text);
    virtual void activate();
    virtual void deactivate();
    virtual void onMouseEnter();
    virtual void onMouseLeave();
    virtual void onMouseUpdate(const MouseState& mouse);

    static int classTypeId();

    // The enabled flag may be written by another thread (the game's update thread enables and
    // disables buttons) while the GUI thread reads it.
    bool isEnabled() const { return m_enabled.load(); }
    void setEnabled(bool enabled) { m_enabled.store(enabled); }
    bool isVisible() const { return m_visible; }
    void setVisible(bool visible) { m_visible = visible; }
    bool isActive() const { return m_active; }
    bool isHovered() const { return m_hovered; }
    TForm* getParent() const { return m_parent; }

    const sf::Vector2f& getPosition() const { return m_position; }
    const sf::Vector2f& getSize() const { return m_size; }
    sf::FloatRect getRect() const { return sf::FloatRect(m_position, m_size); }
    void setWidth(float width);
    void setHeight(float height);

    // Stable handles through which owners clear and append handlers.
    std::vector<KeyHandler>* const keyPressedEvent;
    std::vector<ClickHandler>* const clickEvent;

protected:
    // The default hover tracking, through contains().
    void trackHover(const MouseState& mouse);
    bool takesInput() const { return m_visible && isEnabled(); }

    std::atomic<bool> m_enabled{true};
    bool m_visible = true;
    bool m_active = false;
    bool m_hovered = false;
    sf::Vector2f m_position{0, 0};
    sf::Vector2f m_size{0, 0};
    TForm* m_parent = nullptr;
    std::vector<KeyHandler> m_keyPressedHandlers;
    std::vector<ClickHandler> m_clickHandlers;

private:
    friend class TForm;
};

}  // namespace vek::gui
