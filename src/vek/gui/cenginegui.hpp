#pragma once

#include "vek/gui/tform.hpp"

#include <SFML/Graphics/RenderWindow.hpp>

#include <map>
#include <string>

namespace vek::gui {

// The GUI root: a table of forms by name and the frame loop of the main thread. Each frame the
// current form gets onFrameBegin, every pending window event, onFrameEnd and render, and then
// the window is presented. Forms change only between frames. Neither the window nor the forms
// are owned.
class CEngineGUI
{
public:
    explicit CEngineGUI(sf::RenderWindow* window);
    virtual ~CEngineGUI() = default;

    CEngineGUI(const CEngineGUI&) = delete;
    CEngineGUI& operator=(const CEngineGUI&) = delete;

    // Replaces any form registered under the same name.
    void addForm(const std::string& name, TForm* form);
    // Null when no form has that name.
    TForm* getForm(const std::string& name) const;
    // Takes effect after the current frame; null ends the loop.
    void setNextForm(TForm* form) { m_nextForm = form; }
    bool isRunning() const { return m_currentForm != nullptr; }
    sf::RenderWindow* getWindow() const { return m_window; }

    // Runs frames until no form is current; returns at once for a null form.
    void run(TForm* form);
    void run(const std::string& name);

private:
    void switchForm();
    void runFrame();

    sf::RenderWindow* m_window;
    TForm* m_currentForm = nullptr;
    TForm* m_nextForm = nullptr;
    std::map<std::string, TForm*> m_forms;
};

}  // namespace vek::gui
